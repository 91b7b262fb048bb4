// Frame cost of the scene graph without drawing: 10,000 sprites in a
// two-level tree (100 groups of 100), each running a repeat-forever sequence
// of an eased move and a rotation. Each frame steps schedules and actions and
// then walks the tree as the renderer does (every world transform and quad),
// into a queue that drops what it is handed. Reports the median over several runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/Director.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {
// Takes the quads and forgets them: the walk is measured, not the drawing.
class DroppingQueue : public RenderQueue {
public:
    void addTriangles(Texture2D*, BlendMode, const Vertex*, int, const int*, int) override {}
    void pushClipRect(const Rect&) override {}
    void popClipRect() override {}
};
}  // namespace

int main() {
    constexpr int kGroups = 100;
    constexpr int kPerGroup = 100;
    constexpr int kNodes = kGroups * kPerGroup;
    constexpr int kWarmFrames = 60;
    constexpr int kFrames = 300;
    constexpr int kRuns = 7;

    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Texture2D* texture = Texture2D::create(32, 32);
    for (int g = 0; g < kGroups; ++g) {
        Node* group = Node::create();
        group->setPosition(Vec2(static_cast<float>(g % 10) * 70.f, static_cast<float>(g / 10) * 100.f));
        scene->addChild(group);
        for (int i = 0; i < kPerGroup; ++i) {
            Sprite* s = Sprite::createWithTexture(texture);
            s->setPosition(Vec2(static_cast<float>(i % 10) * 7.f, static_cast<float>(i / 10) * 10.f));
            const float d = 0.5f + 0.01f * static_cast<float>(i % 7);
            s->runAction(RepeatForever::create(Sequence::create(
                EaseBackInOut::create(MoveBy::create(d, Vec2(12.f, 6.f))), RotateBy::create(d, 90.f),
                EaseBackInOut::create(MoveBy::create(d, Vec2(-12.f, -6.f))))));
            group->addChild(s);
        }
    }
    DroppingQueue queue;
    auto frame = [&] {
        director->stepFrame();
        scene->visit(queue, AffineTransform::identity(), 255, Color3B::WHITE);
    };
    for (int i = 0; i < kWarmFrames; ++i) frame();

    std::vector<double> perNode;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) frame();
        const auto end = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(end - start).count();
        perNode.push_back(ns / kFrames / kNodes);
        std::printf("run %d: %.1f ns per node per frame\n", run + 1, perNode.back());
    }
    std::sort(perNode.begin(), perNode.end());
    director->reset();
    std::printf("nodes: %d, frames per run: %d, runs: %d (median shown)\n", kNodes, kFrames, kRuns);
    std::printf("ns per node per frame: %.1f\n", perNode[kRuns / 2]);
    return 0;
}
