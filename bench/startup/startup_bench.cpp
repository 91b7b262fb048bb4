// Headless timings of the game itself (run it from a Release build):
//   launch    open (store, view) + start + the first frame, with consent stored, so that
//             frame shows the logo page; median and worst of several launches;
//   pages     TikoSceneTable::createPage for every scene that has a page, many times;
//   flow      the built-in demo script from a fresh store: the slowest frame's CPU time.
// Targets: launch <= 300 ms, a page <= 20 ms, a frame <= 16 ms.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "BenchProcess.h"
#include "app/TikoApp.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/storage/KeyValueStore.h"
#include "play/ScriptRunner.h"
#include "play/TestHost.h"

namespace {

TikoApp::Config config(const std::string& data, HostInterface* host) {
    TikoApp::Config c;
    c.assetRoot = SALON_ASSET_TREE;
    c.dataDir = data;
    c.host = host;
    c.view = TikoApp::View::Headless;
    c.seeded = true;
    return c;
}

}  // namespace

int main() {
    engine::setLogSink([](const std::string&) {});
    const std::string data = gamebench::tempDir("salon-bench");
    {
        engine::KeyValueStore store;
        store.open(data);
        store.setBool("yinsi_agree", true);
    }

    // --- Launch to the first logo frame ---------------------------------------------------
    std::vector<double> launches;
    for (int i = 0; i < 5; ++i) {
        TestHost host;
        const double begin = gamebench::wallMs();
        if (!TikoApp::open(config(data, &host))) {
            std::fprintf(stderr, "startup_bench: no headless view\n");
            return 1;
        }
        TikoApp::start();
        TikoApp::stepFrame();
        const double ms = gamebench::wallMs() - begin;
        const bool logo = TikoScreenManager::getInstance()->getCurrentScene() == SCENE_LOGO;
        const bool page = TikoMainLayer::getInstance()->getUINode() != nullptr;
        launches.push_back(ms);
        if (i == 0)
            std::printf("launch: first launch %.1f ms (scene %d, logo page %s)\n", ms,
                        int(TikoScreenManager::getInstance()->getCurrentScene()), page ? "built" : "missing");
        (void)logo;
        if (i < 4) TikoApp::shutdown();
    }
    std::printf("launch: median %.1f ms, worst %.1f ms over %zu launches (target <= 300 ms)\n", gamebench::median(launches),
                *std::max_element(launches.begin(), launches.end()), launches.size());

    // --- Page builds ------------------------------------------------------------------------------
    for (int scene = SCENE_LOGO; scene <= SCENE_SHOW; ++scene) {
        std::vector<double> times;
        bool built = true;
        for (int i = 0; i < 20 && built; ++i) {
            const double begin = gamebench::threadCpuMs();
            engine::Node* page = TikoSceneTable::createPage(CURRENTSCENE(scene));
            times.push_back(gamebench::threadCpuMs() - begin);
            built = page != nullptr;
            engine::AutoreleasePool::getInstance().drain();
        }
        if (!built) {
            std::printf("page %d: no page yet\n", scene);
            continue;
        }
        std::printf("page %d: median %.2f ms, worst %.2f ms (first %.2f ms; target <= 20 ms)\n", scene, gamebench::median(times),
                    *std::max_element(times.begin(), times.end()), times.front());
    }
    TikoApp::shutdown();
    std::filesystem::remove_all(data);

    // --- The demo play from a fresh store ------------------------------------------------------------
    const std::string fresh = gamebench::tempDir("salon-bench");
    std::ifstream in(SALON_DEMO_SCRIPT);
    std::stringstream script;
    script << in.rdbuf();
    // The shots are not part of the flow's frames: they go, the rest of the play stays.
    std::string lines, line;
    while (std::getline(script, line))
        if (line.rfind("shot", 0) != 0 && line.rfind("dump", 0) != 0) lines += line + "\n";
    TestHost host;
    TikoApp::open(config(fresh, &host));
    TikoApp::start();
    ScriptRunner runner;
    std::string error;
    const bool ok = runner.runText(lines, &error);
    const ScriptRunner::FrameStats& stats = runner.getFrameStats();
    std::printf("flow: %s; %ld frames, slowest %.2f ms (script line %d), mean %.2f ms (target <= 16 ms)\n",
                ok ? "played to the end" : error.c_str(), stats.frames, stats.maxMs, stats.maxFrameLine,
                stats.frames ? stats.totalMs / double(stats.frames) : 0.0);
    for (const ScriptRunner::SlowFrame& f : stats.overBudget)
        std::printf("flow: frame at %.3f s took %.2f ms (script line %d)\n", f.time, f.ms, f.line);
    TikoApp::shutdown();
    std::filesystem::remove_all(fresh);
    return 0;
}
