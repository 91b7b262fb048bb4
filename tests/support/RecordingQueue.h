// A render queue for tests that keeps what nodes handed it, in order:
// triangles (with their texture, blend, vertices and indices) and clip
// pushes and pops, for checks without a GPU. Every index is checked against
// its vertex count as it arrives.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/render/RenderQueue.h"

class RecordingQueue : public engine::RenderQueue {
public:
    struct Call {
        enum Kind { Triangles, PushClip, PopClip } kind = Triangles;
        engine::Texture2D* texture = nullptr;
        engine::BlendMode blend = engine::BlendMode::Alpha;
        std::vector<engine::Vertex> vertices;
        std::vector<int> indices;
        engine::Rect clip;
    };

    void addTriangles(engine::Texture2D* texture, engine::BlendMode blend, const engine::Vertex* vertices,
                      int vertexCount, const int* indices, int indexCount) override {
        Call c;
        c.texture = texture;
        c.blend = blend;
        c.vertices.assign(vertices, vertices + vertexCount);
        c.indices.assign(indices, indices + indexCount);
        for (int i : c.indices) EXPECT_TRUE(i >= 0 && i < vertexCount) << "index out of range: " << i;
        calls.push_back(std::move(c));
    }
    void pushClipRect(const engine::Rect& rect) override {
        Call c;
        c.kind = Call::PushClip;
        c.clip = rect;
        calls.push_back(c);
    }
    void popClipRect() override {
        Call c;
        c.kind = Call::PopClip;
        calls.push_back(c);
    }

    std::vector<const Call*> triangles() const {
        std::vector<const Call*> out;
        for (const Call& c : calls)
            if (c.kind == Call::Triangles) out.push_back(&c);
        return out;
    }

    std::vector<Call> calls;
};
