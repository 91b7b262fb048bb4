// Wash page drag costs: the real page with the hair dryer dragged over the
// hair (its spray on the copy); each iteration is one finger move on a small
// circle over the front hair, then optionally one frame stepped and drawn
// headless and read back.
#include <benchmark/benchmark.h>

#include <cmath>

#include "GameBench.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "engine/Director.h"
#include "engine/scene/Layer.h"
#include "stages/wash/MaskToolView.h"
#include "stages/wash/MaskView.h"

using namespace engine;

namespace {

Scene* setUp() {
    static Scene* scene = nullptr;
    if (scene) return scene;
    gamebench::useAssetTree(Size(768, 1024));
    scene = gamebench::runStage(
        {TikoMainLayer::getInstance(), TikoButtonLayer::getInstance(), TikoEffectLayer::getInstance()});
    Director* director = Director::getInstance();
    MaskView* page = MaskView::create();
    TikoMainLayer::getInstance()->addChild(page);
    MaskToolView* box = page->getToolView();
    director->advance(3.f);
    box->setCurrentPage(2);
    box->onInitPage(true, 0.f);
    director->advance(0.3f);
    Node* dryer = nullptr;
    for (Node* group : box->getToolContainer()->getChildren())
        if (Node* t = group->getChildByName("chuifengji")) dryer = t;
    const Vec2 at = dryer->getParent()->convertToWorldSpace(dryer->getPosition());
    director->handleTouch(TouchPhase::Began, at);
    director->handleTouch(TouchPhase::Moved, at + Vec2(0, 120));
    director->advance(0.6f);
    return scene;
}

// The tip stays over the front hair: the finger is right of and below it.
Vec2 onCircle(int i) {
    const float a = static_cast<float>(i) * 0.05f;
    return Vec2(560.f + 40.f * std::cos(a), 620.f + 40.f * std::sin(a));
}

// Arg 1: the hair is made wet again before every move, so each move dries
// (hit test and five layers shifted); arg 0: dried already, the rule stops early.
void BM_WashDragMove(benchmark::State& state) {
    setUp();
    auto* page = static_cast<MaskView*>(TikoMainLayer::getInstance()->getChildren().front());
    Node* dried = page->getUINode()->getChildByName("faqian_3");
    Node* wet = page->getUINode()->getChildByName("faqian_2");
    int i = 0;
    for (auto _ : state) {
        if (state.range(0)) {
            dried->setOpacity(1);
            wet->setOpacity(255);
        }
        Director::getInstance()->handleTouch(TouchPhase::Moved, onCircle(i++));
    }
    state.counters["dragging"] = TikoEffectLayer::getInstance()->getChildByName("drop_view") ? 1 : 0;
    state.counters["dried"] = page->getUINode()->getChildByName("faqian_3")->getOpacity();
}

void BM_WashDragFrame(benchmark::State& state) { gamebench::dragFrames(state, setUp(), onCircle, true); }

}  // namespace

BENCHMARK(BM_WashDragMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WashDragFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
