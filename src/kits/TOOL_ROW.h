// One row of a tool box's table: everything about one dragged tool in one
// place, found by the tool's name. The kit dresses the dragged copy from the
// row (picture, start tilt, spray, looping sound) and places its working tip;
// the box's own rules for a move and for the drop are member functions that
// the row names.
//
// Design note: a row is built by name, field by field, so a table reads as
// what each tool is and a field left out keeps its "none":
//     Row("jiandao", "1/2/dh11.png").withTilt(50.f).withTip(-0.72f, 0.70f).onMove(&Box::onScissors)
// Every builder is constexpr, so a table of rows is filled before any code runs.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Types.h"

// A particle system that rides on the dragged copy, built by name like a row:
//     TOOL_SPRAY("pentou.plist").withRotation(-20.f).withZOrder(-1).withPlace(0.36f, 0.79f)
struct TOOL_SPRAY {
    const char* file = "";   // "" = none
    float rotation = 0.f;    // degrees
    int z = 0;               // z-order among the copy's children
    float x = 0.f, y = 0.f;  // place, as shares of the copy's content size

    constexpr TOOL_SPRAY() = default;
    constexpr explicit TOOL_SPRAY(const char* particleFile) : file(particleFile) {}
    constexpr TOOL_SPRAY withRotation(float degrees) const {
        TOOL_SPRAY spray = *this;
        spray.rotation = degrees;
        return spray;
    }
    constexpr TOOL_SPRAY withZOrder(int order) const {
        TOOL_SPRAY spray = *this;
        spray.z = order;
        return spray;
    }
    constexpr TOOL_SPRAY withPlace(float shareX, float shareY) const {
        TOOL_SPRAY spray = *this;
        spray.x = shareX;
        spray.y = shareY;
        return spray;
    }
};

// What the kit itself does with a dragged tool.
struct TOOL_LOOK {
    const char* name = "";         // the tool's node name in the box's layout
    const char* picture = "";      // the dragged copy
    float tilt = 0.f;              // the copy starts turned by this many degrees and turns upright; 0 = none
    float tipX = 0.f, tipY = 0.f;  // the working tip: shares of the copy's scaled size, from the finger
    TOOL_SPRAY spray;
    const char* loopSound = "";    // loops while the tool is dragged; "" = none
};

template <class Box>
struct TOOL_ROW : TOOL_LOOK {
    // A rule of the box, given the working tip in window points.
    using Rule = void (Box::*)(const engine::Vec2& tip);
    Rule move = nullptr;  // on every move of the drag; none: the tool only follows the finger
    Rule drop = nullptr;  // when the tool is let go; none: nothing of its own

    constexpr TOOL_ROW(const char* toolName, const char* dragPicture) {
        name = toolName;
        picture = dragPicture;
    }
    constexpr TOOL_ROW withTilt(float degrees) const {
        TOOL_ROW row = *this;
        row.tilt = degrees;
        return row;
    }
    constexpr TOOL_ROW withTip(float kx, float ky) const {
        TOOL_ROW row = *this;
        row.tipX = kx;
        row.tipY = ky;
        return row;
    }
    constexpr TOOL_ROW withSpray(const TOOL_SPRAY& particle) const {
        TOOL_ROW row = *this;
        row.spray = particle;
        return row;
    }
    constexpr TOOL_ROW withLoopSound(const char* file) const {
        TOOL_ROW row = *this;
        row.loopSound = file;
        return row;
    }
    constexpr TOOL_ROW onMove(Rule rule) const {
        TOOL_ROW row = *this;
        row.move = rule;
        return row;
    }
    constexpr TOOL_ROW onDrop(Rule rule) const {
        TOOL_ROW row = *this;
        row.drop = rule;
        return row;
    }

    void runMove(Box& box, const engine::Vec2& tip) const {
        if (move) (box.*move)(tip);
    }
    void runDrop(Box& box, const engine::Vec2& tip) const {
        if (drop) (box.*drop)(tip);
    }
};

// The row of the tool with that name, or null when the table has none.
template <class Row, size_t N>
const Row* findToolRow(const Row (&table)[N], const std::string& name) {
    for (const Row& row : table)
        if (name == row.name) return &row;
    return nullptr;
}
