// Loads a layout file and, in one call, scales it by one rule and pins it to
// one of nine places of the window, so that pages only say which file, which
// rule and which place. It can also start the layout's own timeline.
//
// Design note: the alignment always uses the design size passed in (768 x
// 1024 or 680 x 1024), never the layout's own content size, so a layout whose
// canvas differs is still placed as if it had the design canvas.
#pragma once

#include <string>

namespace engine {
class Node;
}

// Where the scaled design canvas sits in the window (the root's lower-left corner).
enum ALIGNTYPE : int {
    ALIGN_NONE = 1,           // (0, 0), nothing computed
    ALIGN_CENTER = 2,         // ((W - w') / 2, (H - h') / 2)
    ALIGN_LEFT_BOTTOM = 3,    // (0, 0)
    ALIGN_LEFT_TOP = 4,       // (0, H - h')
    ALIGN_LEFT_CENTER = 5,    // (0, (H - h') / 2)
    ALIGN_CENTER_TOP = 6,     // ((W - w') / 2, H - h')
    ALIGN_RIGHT_BOTTOM = 7,   // (W - w', 0)
    ALIGN_RIGHT_TOP = 8,      // (W - w', H - h')
    ALIGN_RIGHT_CENTER = 9,   // (W - w', (H - h') / 2)
    ALIGN_CENTER_BOTTOM = 10, // ((W - w') / 2, 0)
};

// How the design canvas w x h is scaled; values outside 2..6 keep the layout's own scale.
enum SCALETYPE : int {
    SCALE_NONE = 1,
    SCALE_BIG = 2,     // max(W / w, H / h): covers the window
    SCALE_SMALL = 3,   // min(W / w, H / h): fits inside
    SCALE_FULL = 4,    // W / w across, H / h up: stretched
    SCALE_FULL_X = 5,  // W / w, uniform
    SCALE_FULL_Y = 6,  // H / h, uniform
};

class TikoReaderManager {
public:
    // Timeline actions started here carry this tag.
    static constexpr int kTimelineTag = 1101;

    // --- Loading ------------------------------------------------------------------
    // The layout's root, scaled for a w x h design canvas and aligned; an
    // autoreleased node not yet added anywhere (an empty node when the file is
    // missing or broken, which LayoutReader::isLoaded tells apart).
    static engine::Node* getNodeFromStudio(std::string file, ALIGNTYPE align, SCALETYPE scale, float w, float h);
    // The same on the narrow 680 x 1024 canvas.
    static engine::Node* getNodeFromStudio680_1024(std::string file, ALIGNTYPE align, SCALETYPE scale);
    // getNodeFromStudio on 768 x 1024, then the file's own timeline runs on the
    // root from frame 0 (tag 1101), looping or once. No timeline: just the node.
    static engine::Node* getActionNodeFromStudio(std::string file, ALIGNTYPE align, SCALETYPE scale, bool loop);

    // --- Placing (what the loaders use) ----------------------------------------------
    // Scales node by the rule for a w x h canvas; values outside 2..6 do nothing.
    static void applyScale(engine::Node* node, SCALETYPE scale, float w, float h);
    // Sets node's position to (0, 0), then by the rule from its current scales.
    static void applyAlign(engine::Node* node, ALIGNTYPE align, float w, float h);
};
