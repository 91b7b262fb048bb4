// The opening pages' fixture: the game fixture (fresh singletons, temporary
// store, generated sounds, the five layers) on the generated asset tree with
// the search paths start-up adds, so pages are built from their real
// layouts, pictures and skeletons.
#pragma once

#include <string>

#include "GameFixture.h"

class PagesFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        useAssetTree();
        buildRunningScene();
    }
    void setWindow(float w, float h) { director()->setWinSize(engine::Size(w, h)); }
};
