// The opening pages' fixture: the game fixture (fresh singletons, temporary
// store, generated sounds, the five layers) plus the generated asset tree on
// the search paths the game uses ("common", "sound", "particle"), so pages
// are built from their real layouts, pictures and skeletons.
#pragma once

#include <string>

#include "GameFixture.h"
#include "engine/platform/FileUtils.h"

class PagesFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        const std::string tree = SALON_ASSET_DIR;
        for (const char* sub : {"", "/common", "/sound", "/particle"}) files.addSearchPath(tree + sub);
        buildRunningScene();
    }
    void setWindow(float w, float h) { director()->setWinSize(engine::Size(w, h)); }
};
