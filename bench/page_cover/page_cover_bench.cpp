// Cover page changes as in play: frames paced at 60 per second of wall clock,
// so the prefetch gets the 0.3 s it gets in the game. For each page, several
// changes from the map (from home for the map itself), with the prefetch on
// and off: the build frame's main-thread CPU time and the longest frame of
// the whole change. --render draws every frame with the headless renderer
// (first draws upload the new pictures); --reps N sets the changes per page.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchProcess.h"
#include "GameBench.h"
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"

using namespace engine;

namespace {

struct Change {
    double buildCpu = 0;     // the frame that builds the page
    double longestCpu = 0;   // any frame of the change
    unsigned long misses = 0;  // pictures the build decoded itself
};

// One cover change, 1.3 s of frames at 60 Hz wall clock.
Change coverChange(CURRENTSCENE scene) {
    Director* director = Director::getInstance();
    TikoScreenManager::getInstance()->changeScene(scene, true);
    Change c;
    const auto frame = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    const int frames = 78;  // past the cover's clearing at 1.1 s
    for (int i = 0; i < frames; ++i) {
        next += frame;
        std::this_thread::sleep_until(next);
        TextureCache::getInstance().resetStats();
        const bool empty = TikoMainLayer::getInstance()->getChildren().empty();
        const double t0 = gamebench::threadCpuMs();
        director->stepFrame();
        const double ms = gamebench::threadCpuMs() - t0;
        c.longestCpu = std::max(c.longestCpu, ms);
        const bool building = empty && !TikoMainLayer::getInstance()->getChildren().empty();  // the 0.9 s step
        if (building) {
            c.buildCpu = std::max(c.buildCpu, ms);
            c.misses = std::max(c.misses, TextureCache::getInstance().getStats().misses);
        }
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    bool render = false;
    int reps = 5;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--render")) render = true;
        if (!std::strcmp(argv[i], "--reps") && i + 1 < argc) reps = std::max(1, std::atoi(argv[++i]));
    }
    setLogSink([](const std::string&) {});
    const int w = 1080, h = 2400;
    gamebench::useAssetTree(Size(w, h));
    Director* director = Director::getInstance();
    std::unique_ptr<Renderer> renderer;
    if (render) {
        RendererOptions o;
        o.width = w / 2;  // the window in points; pixels are what the window's surface gives
        o.height = h / 2;
        o.headless = true;
        renderer = Renderer::create(o);
        if (!renderer) {
            std::fprintf(stderr, "page_cover_bench: no renderer\n");
            return 1;
        }
        director->setWinSize(Size(o.width, o.height));
        director->setRenderer(renderer.get());
        std::printf("renderer: %s\n", renderer->getDescription().c_str());
    }
    gamebench::runStage({TikoBgLayer::getInstance(), TikoMainLayer::getInstance(), TikoButtonLayer::getInstance(),
                         TikoUiLayer::getInstance(), TikoEffectLayer::getInstance()});

    struct Page {
        const char* name;
        CURRENTSCENE scene;
        CURRENTSCENE from;
    };
    const Page pages[] = {{"logo", SCENE_LOGO, SCENE_MAP},
                          {"home", SCENE_HOME, SCENE_MAP},
                          {"role", SCENE_SELECTROLE, SCENE_MAP},
                          {"map", SCENE_MAP, SCENE_HOME},
                          {"salon", SCENE_MAKEHAIR, SCENE_MAP},
                          {"show", SCENE_SHOW, SCENE_MAP}};
    std::printf("%-5s %-9s %12s %12s %12s %8s\n", "page", "prefetch", "build ms", "build max", "longest max",
                "misses");
    for (const Page& page : pages) {
        for (bool prefetch : {false, true}) {
            TikoScreenManager::getInstance()->setPrefetchEnabled(prefetch);
            std::vector<double> build;
            double buildMax = 0, longest = 0;
            unsigned long misses = 0;
            for (int r = 0; r < reps; ++r) {
                TikoScreenManager::getInstance()->changeScene(page.from, false);
                director->advance(0.3f);
                const Change c = coverChange(page.scene);
                build.push_back(c.buildCpu);
                buildMax = std::max(buildMax, c.buildCpu);
                longest = std::max(longest, c.longestCpu);
                misses = std::max(misses, c.misses);
            }
            std::printf("%-5s %-9s %12.2f %12.2f %12.2f %8lu\n", page.name, prefetch ? "on" : "off", gamebench::median(build),
                        buildMax, longest, misses);
        }
    }
    director->reset();
    director->setRenderer(nullptr);
    renderer.reset();
    return 0;
}
