// Page building times: SelectRoleView and MapView made (onRun: layouts,
// pictures, timelines) and thrown away, on the 768 x 1024 window.
#include <benchmark/benchmark.h>

#include "GameBench.h"
#include "pages/MapView.h"
#include "pages/SelectRoleView.h"

namespace {

template <class View>
void build(benchmark::State& state, bool cold) {
    gamebench::useAssetTree(engine::Size(768, 1024));
    gamebench::buildPages<View>(state, cold);
}

void BM_SelectRoleView_Warm(benchmark::State& s) { build<SelectRoleView>(s, false); }
void BM_SelectRoleView_Cold(benchmark::State& s) { build<SelectRoleView>(s, true); }
void BM_MapView_Warm(benchmark::State& s) { build<MapView>(s, false); }
void BM_MapView_Cold(benchmark::State& s) { build<MapView>(s, true); }

BENCHMARK(BM_SelectRoleView_Warm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRoleView_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapView_Warm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapView_Cold)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
