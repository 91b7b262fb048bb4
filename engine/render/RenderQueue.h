// What a node draws with. Nodes hand over triangles in window points with a
// texture and a blend mode; the renderer merges consecutive submissions that
// share texture, blend mode and clip into one geometry call.
#pragma once

#include "engine/base/Types.h"

namespace engine {

class Texture2D;

struct Vertex {
    Vec2 position;  // window points, y up
    Color4B color;  // tint, straight alpha
    float u = 0.f;  // texture coordinates, 0..1, v down from the top of the picture
    float v = 0.f;
};

enum class BlendMode { Alpha, Additive, Premultiplied };

class RenderQueue {
public:
    virtual ~RenderQueue() = default;

    // texture may be null for flat-coloured triangles.
    virtual void addTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) = 0;
    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    void addQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]) {
        static const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
        addTriangles(texture, blend, corners, 4, kQuadIndices, 6);
    }
    // Clips what follows to a rectangle in window points, inside any clip already set.
    virtual void pushClipRect(const Rect& windowRect) = 0;
    virtual void popClipRect() = 0;
};

}  // namespace engine
