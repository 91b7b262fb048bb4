// The scene table: one row per page of the game (SCENE_ROW.h), and the
// lookups the framework makes in it. The screen manager makes the page of a
// scene and says ahead of time which files that page will load, so that the
// loading cover can decode its pictures while it is up; the button layer,
// the SDK manager and the map read the rules of the current scene.
//
// Design note: the pages stand above the framework, so the framework only
// declares the rows: the game defines them, in app/TikoSceneRows.cpp. A scene
// without a row gets the default row, which builds no page: the change then
// clears the layers and plays music, as it does for an unknown scene.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SCENE_ROW.h"

namespace engine {
class Node;
}

class TikoSceneTable {
public:
    // Every page of the game, in scene order (app/TikoSceneRows.cpp).
    static const std::vector<SCENE_ROW>& rows();

    // The scene's row; for a scene without one, the default row (SCENE_ROW.h).
    static const SCENE_ROW& rowOf(CURRENTSCENE scene);
    // The row of the screen manager's current scene.
    static const SCENE_ROW& currentRow();
    // The scene the map's "step" with this tag opens; SCENE_NONE for none.
    static CURRENTSCENE sceneOfMapStep(int tag);

    // An autoreleased page (its onRun has built it), or null.
    static engine::Node* createPage(CURRENTSCENE scene);

    // Every picture the scene's build loads: the pictures of its layouts (as
    // the layout reader lists them), those it names itself and those that
    // follow the game state now. Empty for a scene without a page.
    static std::vector<std::string> getPagePictures(CURRENTSCENE scene);
    // The layout files of the scene's page, nested ones not included.
    static std::vector<std::string> getPageLayouts(CURRENTSCENE scene);

#ifdef SALON_TESTING
    // Tests can stand in their own pages (the rules stay the rows'); an empty builder restores the real ones.
    static void setTestBuilder(std::function<engine::Node*(CURRENTSCENE)> builder);
    static void resetForTests() { setTestBuilder(nullptr); }
#endif
};
