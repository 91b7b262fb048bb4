// The girl's rig, read from assets/art/girl/rig.json: where each layer's
// picture sits on the 768 x 1024 canvas and in which order layers are drawn.
// Design note: every picture of the girl is drawn in canvas coordinates and
// cropped to its box, so composing a girl is just painting each picture at
// its box corner (mirrored in place for parts 1 and 3).
#pragma once

#include <string>
#include <vector>

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

struct RigLayer {
    std::string name;   // "ren", "yifu", ... or "hair1".."hair5"
    int part = 0;       // hair part 1..5, 0 for other layers
    std::string family; // "youqian", "youhou", "hou" for hair
    bool flip = false;
    Box box;            // non-hair layers
    Box lengthBox[3];   // hair: duan, zhong, chang
};

struct Rig {
    std::vector<RigLayer> layers;  // bottom to top
    Box yanpi;                     // eyelids, canvas coordinates

    bool load(const std::string& path, std::string& error);
    const RigLayer* find(const std::string& name) const;  // null when absent
    const RigLayer* hairPart(int part) const;
    // The box of a hair family at a length code (1..3); a zero box when unknown.
    Box hairBox(const std::string& family, int length) const;
};
