// Salon page costs on the real page at 768 x 1024: building the page, one
// finger move of a dragged tool (the copy follows, the tip is tested against
// the 15 hit areas and every hair sprite is greyed or whitened), and a frame
// stepped and drawn headless while a curler's show plays on one part and the
// growth water's copy sprays over another.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "GameBench.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "stages/salon/MakeHairToolView.h"
#include "stages/salon/MakeHairView.h"
#include "state/TikoData.h"

using namespace engine;

namespace {

Scene* stage() {
    static Scene* scene = nullptr;
    if (scene) return scene;
    gamebench::useAssetTree(Size(768, 1024));
    scene = gamebench::runStage(
        {TikoMainLayer::getInstance(), TikoButtonLayer::getInstance(), TikoEffectLayer::getInstance()});
    return scene;
}

// A salon page in free play with its box settled and the named tool lifted off the shelf.
MakeHairView* salonWithTool(const char* name) {
    stage();
    static MakeHairView* page = nullptr;
    Director* director = Director::getInstance();
    if (page) return page;
    TikoData::getInstance()->setSelectModel(0);
    TikoData::getInstance()->setSelectRole(1);
    page = MakeHairView::create();
    TikoMainLayer::getInstance()->addChild(page);
    page->stopAllActionsByTag(MakeHairView::kModeTag);  // no mode pop-up: straight to the tools
    page->addTool();
    director->advance(3.f);
    MakeHairToolView* box = page->getToolView();
    Node* tool = nullptr;
    for (Node* group : box->getToolContainer()->getChildren())
        if (Node* t = group->getChildByName(name)) tool = t;
    const Vec2 at = tool->getParent()->convertToWorldSpace(tool->getPosition());
    director->handleTouch(TouchPhase::Began, at);
    director->handleTouch(TouchPhase::Moved, at + Vec2(0, 40));
    director->handleTouch(TouchPhase::Moved, at + Vec2(0, 120));
    director->advance(0.6f);
    return page;
}

// The finger on a circle whose tip sweeps across the girl's hair and face.
Vec2 onCircle(int i) {
    const float a = static_cast<float>(i) * 0.05f;
    return Vec2(480.f + 160.f * std::cos(a), 480.f + 160.f * std::sin(a));
}

void BM_SalonPageBuild(benchmark::State& state) {
    stage();
    TikoData::getInstance()->setSelectModel(0);
    TikoData::getInstance()->setSelectRole(1);
    gamebench::buildPages<MakeHairView>(state, state.range(0) != 0);
}

void BM_SalonDragMove(benchmark::State& state) {
    salonWithTool("shengfashui");
    Node* copy = TikoEffectLayer::getInstance()->getChildByName("drop_view");
    int i = 0, greyed = 0;
    for (auto _ : state) {
        Director::getInstance()->handleTouch(TouchPhase::Moved, onCircle(i++));
        if (copy && copy->getPosition() == onCircle(i - 1)) ++greyed;
    }
    state.counters["dragging"] = copy ? 1 : 0;
    state.counters["copy_followed"] = i ? static_cast<double>(greyed) / i : 0.0;
}

// Frames while the big curler's show plays on part 4 (started again every
// 1.7 s) and the growth water's spray rides on the dragged copy.
void BM_SalonShowFrame(benchmark::State& state) {
    MakeHairView* page = salonWithTool("shengfashui");
    Director* director = Director::getInstance();
    std::unique_ptr<Renderer> renderer = Renderer::createHeadless(768, 1024);
    if (!renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    auto curl = [page] {
        page->forEachHair([page](Node* hair) {
            if (hair->getTag() == 4 && hair->isVisible()) page->addDaJuanFaQiAction(hair);
        });
    };
    double longestStep = 0, longestFrame = 0;
    std::vector<double> steps;
    int i = 0;
    for (auto _ : state) {
        if (i % 102 == 0) curl();
        const auto t0 = std::chrono::steady_clock::now();
        director->handleTouch(TouchPhase::Moved, onCircle(i++));
        director->stepFrame();
        const auto t1 = std::chrono::steady_clock::now();
        renderer->drawScene(stage());
        benchmark::DoNotOptimize(renderer->readPixels());
        const auto t2 = std::chrono::steady_clock::now();
        if (i <= 10) continue;  // the first draws upload every picture
        steps.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        longestStep = std::max(longestStep, steps.back());
        longestFrame = std::max(longestFrame, std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    state.counters["longest_step_ms"] = longestStep;   // the game's own work: touch, actions, timelines, particles
    state.counters["longest_frame_ms"] = longestFrame; // with the headless draw and read-back
    std::sort(steps.begin(), steps.end());
    if (!steps.empty()) {
        state.counters["median_step_ms"] = steps[steps.size() / 2];
        state.counters["p99_step_ms"] = steps[steps.size() * 99 / 100];
    }
}

}  // namespace

BENCHMARK(BM_SalonPageBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalonDragMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SalonShowFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

BENCHMARK_MAIN();
