// The fixture of the game's page tests: the game fixture (fresh singletons,
// a temporary store, generated sounds, the five layers in a running scene)
// on the generated asset tree with the search paths start-up adds, at the
// 768 x 1024 design window, so pages are built from their real layouts,
// pictures and skeletons (its helpers find layout children and tap them
// where they are).
#pragma once

#include <string>

#include "GameFixture.h"
#include "engine/scene/Node.h"

class PagesFixture : public GameFixture {
protected:
    void SetUp() override;

    // The window size the pages are built for.
    static void setWindow(float w, float h) { director()->setWinSize(engine::Size(w, h)); }
    // The page the main layer shows now (null when none).
    static engine::Node* page();
};
