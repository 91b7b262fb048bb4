// Set-up shared by the benchmarks of the game's own pages: the built asset
// tree as the files' root, a running scene of global layers, the page-build
// loop and the drag-frame loop. Each bench keeps its own scene contents, log
// sink and window size; only what is the same logic everywhere lives here.
// The page-build loop drains the autorelease pool inside the timed part, so a
// page's figure includes letting it go again (as it goes at a frame's end).
// Header-only; needs SALON_ASSET_TREE (the bench's CMake GAME option).
#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>

#include "core/TikoMain.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"

namespace gamebench {

// --- Set-up ------------------------------------------------------------------

// The built asset tree as resource root, with the game's search folders below
// it (as the game sets them), and the window at `window` points. Safe to call
// from every benchmark: the folders are added by the first call only.
inline void useAssetTree(engine::Size window) {
    static const bool folders = [] {
        engine::FileUtils::getInstance().setResourceRoot(SALON_ASSET_TREE);
        TikoMain::addSearchPaths();
        return true;
    }();
    (void)folders;
    engine::Director::getInstance()->setWinSize(window);
}

// A new scene run by the Director with `layers` added in order (the global
// layer singletons, bottom first); the scene is owned by the Director. Once
// per process: the layers can have one parent only.
inline engine::Scene* runStage(std::initializer_list<engine::Node*> layers) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    for (engine::Node* layer : layers) scene->addChild(layer);
    return scene;
}

// --- Timed loops ---------------------------------------------------------------

// Each iteration builds one Page (Page::create()) and lets it go. `cold`
// empties the texture cache first (untimed), so every picture is decoded again,
// as on the first visit.
template <class Page>
void buildPages(benchmark::State& state, bool cold) {
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            engine::TextureCache::getInstance().removeAllTextures();
            state.ResumeTiming();
        }
        Page* page = Page::create();
        benchmark::DoNotOptimize(page);
        engine::AutoreleasePool::getInstance().drain();
    }
}

// Each iteration moves the finger of a running drag to at(i), steps one frame
// and draws `scene` headless at the window's size; `readBack` also reads the
// pixels back, so the frame is finished, not only queued. False (and the run
// skipped) when there is no headless renderer.
inline bool dragFrames(benchmark::State& state, engine::Scene* scene, engine::Vec2 (*at)(int), bool readBack) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    std::unique_ptr<engine::Renderer> renderer =
        engine::Renderer::createHeadless(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!renderer) {
        state.SkipWithError("no headless renderer");
        return false;
    }
    int i = 0;
    for (auto _ : state) {
        director->handleTouch(engine::TouchPhase::Moved, at(i++));
        director->stepFrame();
        renderer->drawScene(scene);
        if (readBack) benchmark::DoNotOptimize(renderer->readPixels());
    }
    return true;
}

}  // namespace gamebench
