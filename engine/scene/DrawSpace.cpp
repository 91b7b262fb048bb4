/*
 * Cancels the node's own placement out of the draw's transform.
 */
#include "engine/scene/DrawSpace.h"

#include "engine/scene/Node.h"

namespace engine {

AffineTransform worldToDrawSpace(const Node& node, const AffineTransform& world) {
    const AffineTransform nodeToWorld = node.getNodeToWorldTransform();
    // A zero determinant leaves nothing to invert.
    const float det = nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c;
    return det != 0.f ? world * nodeToWorld.inverse() : AffineTransform::identity();
}

}  // namespace engine
