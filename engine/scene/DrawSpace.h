// Where world space lands in a draw. Nodes that keep their geometry in world
// space (particles, streaks) map it through this, so they still draw in the
// right place when a render texture moves the root.
// Design note: a free function rather than a Node method, as only these
// world-space nodes need it; a node that cannot be inverted (a zero scale)
// gets the identity, and its geometry is drawn where it was kept.
#pragma once

#include "engine/base/Types.h"

namespace engine {

class Node;

// world * inverse(node-to-world): node's geometry kept in world space, in the
// space of a draw that placed node with the transform world.
AffineTransform worldToDrawSpace(const Node& node, const AffineTransform& world);

}  // namespace engine
