// What the fuzz targets share: a render queue that draws nothing but checks
// what it is handed (whole triangles, every index inside its vertices) and
// aborts on the first fault, so the fuzzer sees a crash where a real
// renderer would read out of bounds.
#pragma once

#include <cstdlib>

#include "engine/render/RenderQueue.h"

namespace fuzzsupport {

class CheckingQueue : public engine::RenderQueue {
public:
    void addTriangles(engine::Texture2D*, engine::BlendMode, const engine::Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount) override {
        if (vertexCount < 0 || indexCount < 0 || indexCount % 3 != 0) std::abort();
        for (int i = 0; i < indexCount; ++i)
            if (indices[i] < 0 || indices[i] >= vertexCount) std::abort();
        for (int i = 0; i < vertexCount; ++i) sink += vertices[i].color.a;  // every vertex is read
    }
    void pushClipRect(const engine::Rect&) override {}
    void popClipRect() override {}
    unsigned sink = 0;
};

}  // namespace fuzzsupport
