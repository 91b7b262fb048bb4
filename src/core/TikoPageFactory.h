// Makes the page of a scene for the screen manager. A page that is not part
// of the game yet builds nothing: the scene change then clears the layers
// and plays music, as it does for an unknown scene.
#pragma once

#include <functional>

#include "core/TikoScreenManager.h"

namespace engine {
class Node;
}

class TikoPageFactory {
public:
    // An autoreleased page (its onRun has built it), or null.
    static engine::Node* createPage(CURRENTSCENE scene);

#ifdef SALON_TESTING
    // Tests can stand in their own pages; an empty builder restores the real ones.
    static void setTestBuilder(std::function<engine::Node*(CURRENTSCENE)> builder);
    static void resetForTests() { setTestBuilder(nullptr); }
#endif
};
