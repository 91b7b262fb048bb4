// Building the opening pages: LogoView and HomeView from create() to a page
// ready to add, on a 1080 x 2400 window. "Cold" empties the texture cache
// first, so every picture is read and decoded again, as on the first visit.
#include <benchmark/benchmark.h>

#include <string>

#include "GameBench.h"
#include "engine/base/Log.h"
#include "pages/HomeView.h"
#include "pages/LogoView.h"

namespace {

template <class Page>
void buildPage(benchmark::State& state, bool cold) {
    engine::setLogSink([](const std::string&) {});
    gamebench::useAssetTree(engine::Size(1080, 2400));
    gamebench::buildPages<Page>(state, cold);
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
