// Makes the page of a scene for the screen manager, and says ahead of time
// which files that page will load, so that the loading cover can decode its
// pictures while it is up. A page that is not part of the game yet builds
// nothing: the scene change then clears the layers and plays music, as it
// does for an unknown scene.
//
// Design note: one table holds, per scene, the page's maker, its layout files
// and the pictures it loads by name; a page's files are kept in the row that
// makes it, so adding a page means writing both at once. The pages stand
// above the framework, so the framework only declares the table: the game
// defines it, in app/TikoPageTable.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/TikoScreenManager.h"

namespace engine {
class Node;
}

class TikoPageFactory {
public:
    struct PageRow {
        CURRENTSCENE scene;
        engine::Node* (*create)();
        std::vector<std::string> layouts;   // loaded by the page and the views it adds
        std::vector<std::string> pictures;  // loaded by name: sprites, skeleton atlases, effects of the build
    };
    // Every page of the game, in scene order (app/TikoPageTable.cpp).
    static const std::vector<PageRow>& pageTable();

    // An autoreleased page (its onRun has built it), or null.
    static engine::Node* createPage(CURRENTSCENE scene);

    // Every picture the scene's build loads: the pictures of its layouts (as
    // the layout reader lists them) and those it names itself. Empty for a
    // scene without a page.
    static std::vector<std::string> getPagePictures(CURRENTSCENE scene);
    // The layout files of the scene's page, nested ones not included.
    static std::vector<std::string> getPageLayouts(CURRENTSCENE scene);

#ifdef SALON_TESTING
    // Tests can stand in their own pages; an empty builder restores the real ones.
    static void setTestBuilder(std::function<engine::Node*(CURRENTSCENE)> builder);
    static void resetForTests() { setTestBuilder(nullptr); }
#endif
};
