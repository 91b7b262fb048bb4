// Touch areas that small hands can hit: every control takes touches over at
// least 48 dp in each direction, at every window size, even where its
// picture must stay smaller. A dp is 2.625 window points on the 1080 x 2400
// phone and grows and shrinks with the game's fit scale, as the pictures do,
// so a control is as easy to hit on every shape of window.
//
// Design note: a widened control carries an empty child named "touch_area"
// as its mark, so the mark goes with the node and shows in scene dumps;
// the area itself is worked out at each hit test from where the control
// is on screen then, so pop-in scaling and moved pages need no updates.
#pragma once

#include <initializer_list>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

namespace TouchArea {

constexpr float kMinDp = 48.f;
constexpr const char* kMarkName = "touch_area";

float pointsPerDp();  // window points per dp on the current window
float minPoints();    // kMinDp in window points

// Marks node as a control whose touch area is at least minPoints() square
// about the middle of its picture; null is ignored, marking twice is harmless.
// A menu item gets its minimum touch size instead, from its menu's scale now.
void widen(engine::Node* node);
// Widens every child of parent with one of the names; a missing one is skipped.
void widenChildren(engine::Node* parent, std::initializer_list<const char*> names);
bool isWidened(const engine::Node* node);

// The node's content box in window points (axis-aligned around a turned node).
engine::Rect windowBox(const engine::Node* node);
// Where the node takes touches, in window points: its window box, grown
// about its middle to minPoints() in each direction when it is widened.
engine::Rect touchBox(const engine::Node* node);
// Whether a window point outside the node's picture still belongs to it: it
// must lie in the node's touch area, on no picture of a widened sibling, and
// no overlapping sibling's area may have its middle nearer the point. So
// widened neighbours share the ground between them and never take a touch
// that lands on the other's picture.
bool claimsInMargin(const engine::Node* node, const engine::Vec2& point);

}  // namespace TouchArea
