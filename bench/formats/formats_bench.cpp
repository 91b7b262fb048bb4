// Layout loading and timeline stepping, and DragonBones pose + draw, on the
// samples in assets/samples/ and on a generated 60-bone armature. Pictures
// are plain textures (no GPU); what is measured is parsing, building and
// the per-frame work.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/dragonbones/ArmatureNode.h"
#include "engine/dragonbones/DragonBonesFactory.h"
#include "engine/formats/LayoutReader.h"
#include "engine/formats/LayoutTimeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {

// Stands in for a renderer: it sums the vertex counts it is handed and draws nothing. Clip
// rectangles are ignored, so vertices outside a clip still count.
class CountingQueue : public RenderQueue {
public:
    void addTriangles(Texture2D*, BlendMode, const Vertex*, int vertexCount, const int*, int) override {
        vertices += vertexCount;
    }
    void pushClipRect(const Rect&) override {}
    void popClipRect() override {}
    long vertices = 0;
};

// Each benchmark calls this first, so any one of them can be run alone. The library may also enter
// a benchmark function several times to settle its iteration count; the static flag keeps the
// search path from being added again.
void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    setLogSink([](const std::string&) {});
    FileUtils::getInstance().setResourceRoot(SALON_SOURCE_DIR "/assets/samples");
    FileUtils::getInstance().addSearchPath("layout");
    // Must be in place before the first layout or armature loads: each picture it is asked for
    // becomes a blank 64 x 64 texture, so no image decoding gets into the figures.
    TextureCache::getInstance().setLoader([](const std::string&) { return Texture2D::create(64, 64); });
}

void BM_LoadSampleLayout(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        LayoutTimeline* timeline = nullptr;
        Node* root = LayoutReader::createNode("sample.csb", &timeline);
        benchmark::DoNotOptimize(root);
        // Drained inside the timed loop, so the figure includes letting the tree go, and the nodes
        // of earlier iterations do not pile up.
        AutoreleasePool::getInstance().drain();
    }
}
BENCHMARK(BM_LoadSampleLayout);

void BM_TimelineFrame(benchmark::State& state) {
    setUp();
    LayoutTimeline* timeline = nullptr;
    Node* root = LayoutReader::createNode("sample.csb", &timeline);
    // Root and timeline each get a reference of their own for the whole loop, given back after it.
    root->retain();
    timeline->retain();
    double frame = 0;
    for (auto _ : state) {
        timeline->applyFrame(frame);
        // Steps through 0, 1, ... 120 and then starts again at 0, a cycle of 121 whole frames.
        frame = frame >= 120 ? 0 : frame + 1;
    }
    state.counters["tracks"] = double(timeline->getTrackCount());
    timeline->release();
    root->release();
}
BENCHMARK(BM_TimelineFrame);

void BM_FlowerPoseAndDraw(benchmark::State& state) {
    setUp();
    ArmatureNode* a =
        ArmatureNode::create("dragonbones/flower/flower_ske.json", "dragonbones/flower/flower_tex.json");
    a->retain();
    a->play("", 0);
    CountingQueue q;
    for (auto _ : state) {
        a->advanceTime(1.f / 60);
        a->visit(q, AffineTransform(), 255, Color3B::WHITE);
    }
    a->release();
}
BENCHMARK(BM_FlowerPoseAndDraw);

// A chain of 60 bones, each with a slot and rotate + translate timelines.
void BM_SixtyBonesPoseAndDraw(benchmark::State& state) {
    setUp();
    // b0 is the root. The loop starts at 1 so that each further bone can name the one before it as
    // parent, up to b59 under b58.
    std::string bones = R"({"name": "b0"})", slots, skin, anim;
    for (int i = 1; i < 60; ++i)
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) +
                 R"(", "transform": {"x": 10, "skX": 3, "skY": 3}})";
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        slots += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "parent": "b)" + n + R"("})";
        skin += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "display": [{"name": "p"}]})";
        // The key durations add up to the animation's 60 frames: 30 + 30 + 0 for rotation, 60 + 0
        // for translation.
        anim += std::string(i ? ", " : "") + R"({"name": "b)" + n +
                R"(", "rotateFrame": [{"duration": 30, "tweenEasing": 0}, {"duration": 30, "tweenEasing": 0.5, "rotate": 20}, {"duration": 0}],
                "translateFrame": [{"duration": 60, "tweenEasing": -1, "y": 2}, {"duration": 0}]})";
    }
    const std::string ske = R"({"armature": [{"frameRate": 60, "bone": [)" + bones + R"(], "slot": [)" + slots +
                            R"(], "skin": [{"slot": [)" + skin + R"(]}], "animation": [{"duration": 60, "bone": [)" +
                            anim + "]}]}]}";
    DragonBonesFactory f;
    f.parseSkeletonData(ske, "sixty");
    f.parseTextureAtlasData(R"({"SubTexture": [{"name": "p", "width": 16, "height": 16}]})", "sixty",
                            Texture2D::create(64, 64));
    ArmatureNode* a = f.buildArmatureNode();
    a->retain();
    a->play("", 0);
    CountingQueue q;
    for (auto _ : state) {
        a->advanceTime(1.f / 60);
        a->visit(q, AffineTransform(), 255, Color3B::WHITE);
    }
    // Four vertices make a quad: 60 slots drawing one each give 240 vertices, so 60 quads per
    // iteration. The queue is local to this call, so its sum covers the same iterations it is
    // divided by.
    state.counters["quads"] = double(q.vertices / 4) / double(state.iterations());
    a->release();
}
BENCHMARK(BM_SixtyBonesPoseAndDraw);

}  // namespace

BENCHMARK_MAIN();
