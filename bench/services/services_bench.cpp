// What the key-value store costs the game: one committed write (each is its
// own transaction, synced to disk), one read, and opening the store at start
// (which includes the integrity check). The scores page writes all twelve
// style scores at once, so BM_StoreWriteTwelveScores is the cost it sees.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace {

struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "salon-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void BM_StoreWrite(benchmark::State& state) {
    Scratch dir;
    engine::KeyValueStore store;
    store.open(dir.path);
    int i = 0;
    for (auto _ : state) store.setInt("hair5_score", ++i);
}
BENCHMARK(BM_StoreWrite);

void BM_StoreWriteTwelveScores(benchmark::State& state) {
    Scratch dir;
    engine::KeyValueStore store;
    store.open(dir.path);
    int i = 0;
    for (auto _ : state) {
        ++i;
        for (int id = 1; id <= 12; ++id) store.setInt("hair" + std::to_string(id) + "_score", i % 4);
    }
}
BENCHMARK(BM_StoreWriteTwelveScores);

void BM_StoreRead(benchmark::State& state) {
    Scratch dir;
    engine::KeyValueStore store;
    store.open(dir.path);
    store.setInt("language", 2);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("language", 0));
}
BENCHMARK(BM_StoreRead);

void BM_StoreOpen(benchmark::State& state) {
    Scratch dir;
    {
        engine::KeyValueStore seed;
        seed.open(dir.path);
        for (int id = 1; id <= 12; ++id) seed.setInt("hair" + std::to_string(id) + "_score", 3);
        seed.setBool("sound_flag", false);
    }
    for (auto _ : state) {
        engine::KeyValueStore store;
        benchmark::DoNotOptimize(store.open(dir.path));
    }
}
BENCHMARK(BM_StoreOpen);

}  // namespace

BENCHMARK_MAIN();
