// Drag costs: a paged box of nine tools with one tool dragged (copy and
// trail on the effect layer); each iteration is one finger move on a circle,
// then optionally one frame stepped and drawn headless (and read back, so
// that the frame is finished, not only queued).
#include <benchmark/benchmark.h>

#include <cmath>
#include <new>
#include <string>

#include "GameBench.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "engine/Director.h"
#include "engine/formats/LayoutReader.h"
#include "engine/scene/Layer.h"
#include "kits/TikoMoveToolView.h"

using namespace engine;

namespace {

// Drags as a stage does: copy with a trail, following, flying home.
class BenchBox : public TikoMoveToolView {
public:
    static BenchBox* create() { return finishCreate(new (std::nothrow) BenchBox()); }
    void onRun() override {
        std::string pages;
        for (int p = 1; p <= 3; ++p) {
            std::string tools;
            for (int k = 0; k < 3; ++k) {
                const std::string x = std::to_string(160 + 224 * k), tag = std::to_string((p - 1) * 3 + k + 1);
                tools += std::string(tools.empty() ? "" : ",") + R"({"type":"sprite","name":"yingzi","tag":)" + tag +
                         R"(,"picture":"kaichang/yingzi.png","scale":[0.4,0.5],"position":[)" + x + R"(,80]},)" +
                         R"({"type":"sprite","name":"t)" + tag + R"(","tag":)" + tag +
                         R"(,"picture":"2/2/toushi_ui1.png","position":[)" + x + R"(,140]})";
            }
            pages += std::string(pages.empty() ? "" : ",") + R"({"name":"tool)" + std::to_string(p) +
                     R"(","position":[)" + std::to_string((p - 1) * 768) + R"(,0],"children":[)" + tools + "]}";
        }
        Node* ui = LayoutReader::createNodeFromString(
            R"({"version":1,"children":[{"name":"bg","size":[768,240]},{"name":"tool","children":[)" + pages + "]}]}",
            "bench box");
        addChild(ui);
        setUINode(ui);
    }
    bool onToolDropBegan(Touch* touch) override {
        setDropNode(getClickNode());
        onDropBegin(touch, "", false, true);
        return true;
    }
    void onToolDropMoved(Touch* touch) override { onDropMove(touch); }
    void onToolDropEnded(Touch* touch) override { onDropEnd(touch); }

protected:
    BenchBox() = default;
};

Scene* setUp() {
    static Scene* scene = nullptr;
    if (scene) return scene;
    gamebench::useAssetTree(Size(768, 1024));
    scene = gamebench::runStage({TikoMainLayer::getInstance(), TikoEffectLayer::getInstance()});
    Director* director = Director::getInstance();
    BenchBox* box = BenchBox::create();
    TikoMainLayer::getInstance()->addChild(box);
    box->setMaxPage(3);
    box->onInitPage(true, 0.f);
    director->advance(0.2f);
    // Press the middle tool of page 1 and pull it up: the drag is on.
    director->handleTouch(TouchPhase::Began, Vec2(384, 140));
    director->handleTouch(TouchPhase::Moved, Vec2(384, 260));
    return scene;
}

Vec2 onCircle(int i) {
    const float a = static_cast<float>(i) * 0.05f;
    return Vec2(384.f + 200.f * std::cos(a), 600.f + 200.f * std::sin(a));
}

void BM_DragMove(benchmark::State& state) {
    setUp();
    int i = 0;
    for (auto _ : state) Director::getInstance()->handleTouch(TouchPhase::Moved, onCircle(i++));
    state.counters["dragging"] = TikoEffectLayer::getInstance()->getChildByName("drop_view") ? 1 : 0;
}

void BM_DragFrame(benchmark::State& state) {
    if (!gamebench::dragFrames(state, setUp(), onCircle, state.range(0) != 0)) return;
    state.counters["dragging"] = TikoEffectLayer::getInstance()->getChildByName("drop_view") ? 1 : 0;
}

BENCHMARK(BM_DragMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);  // 1: read back, so the GPU finishes

}  // namespace

BENCHMARK_MAIN();
