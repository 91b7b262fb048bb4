// Building the opening pages: LogoView and HomeView from create() to a page
// ready to add, on a 1080 x 2400 window. "Cold" empties the texture cache
// first, so every picture is read and decoded again, as on the first visit.
#include <benchmark/benchmark.h>

#include <string>

#include "core/HomeView.h"
#include "core/LogoView.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace {

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string tree = SALON_ASSET_DIR;
    for (const char* sub : {"", "/common", "/sound", "/particle"}) files.addSearchPath(tree + sub);
    engine::Director::getInstance()->setWinSize(engine::Size(1080, 2400));
}

template <class Page>
void buildPage(benchmark::State& state, bool cold) {
    setUp();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            engine::AutoreleasePool::getInstance().drain();
            engine::TextureCache::getInstance().removeAllTextures();
            state.ResumeTiming();
        }
        Page* page = Page::create();
        benchmark::DoNotOptimize(page);
        state.PauseTiming();
        engine::AutoreleasePool::getInstance().drain();
        state.ResumeTiming();
    }
}

void BM_LogoCold(benchmark::State& state) { buildPage<LogoView>(state, true); }
void BM_LogoWarm(benchmark::State& state) { buildPage<LogoView>(state, false); }
void BM_HomeCold(benchmark::State& state) { buildPage<HomeView>(state, true); }
void BM_HomeWarm(benchmark::State& state) { buildPage<HomeView>(state, false); }

BENCHMARK(BM_LogoCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogoWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
