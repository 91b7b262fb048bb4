// Building the interface pages of the privacy and support areas: each
// iteration creates the view (its onRun loads the layout and places it) and
// lets it go. Pictures come from the texture cache after the first build, as
// they do in play once the page has been seen; the cold runs decode them.
#include <benchmark/benchmark.h>

#include <string>

#include "GameBench.h"
#include "engine/base/Log.h"
#include "privacy/YinSiView.h"
#include "privacy/YinSiZhengCeShuPingView.h"
#include "support/KeFuBtnView.h"
#include "support/KeFuView.h"
#include "support/PingFenView.h"
#include "support/RateUsView.h"

namespace {

void setUp() {
    engine::setLogSink([](const std::string&) {});
    gamebench::useAssetTree(engine::Size(1080, 2400));
}

template <class View>
void BM_Build(benchmark::State& state) {
    setUp();
    gamebench::buildPages<View>(state, false);
}

// The first build of a page: every picture decoded from its PNG.
template <class View>
void BM_BuildCold(benchmark::State& state) {
    setUp();
    gamebench::buildPages<View>(state, true);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Build, YinSiView)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Build, PingFenView)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Build, KeFuView)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Build, KeFuBtnView)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Build, YinSiZhengCeShuPingView)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Build, RateUsView)->Unit(benchmark::kMicrosecond);

BENCHMARK_TEMPLATE(BM_BuildCold, YinSiView)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BuildCold, PingFenView)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BuildCold, KeFuView)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
