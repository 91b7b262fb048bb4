// Memory over many page changes, played as a child plays them: home, role
// choice, map, wash, map, salon (free play, confirmed, sprayed), Next to the
// show page, map (closing the rating prompt when it comes), home again, and
// round, through 200 page changes by
// default, headless on the real renderer (run it from a Release build).
// After each change, once the cover has gone, it samples the resident memory
// and the texture cache's bytes (with the live textures and GPU copies), and
// then prints, per page, the first loop, the second, the last and the peak,
// and the drift from the second loop to the last. Flat means every page's
// resident memory and cache bytes in the last loop lie within 5 % of the
// second loop (the first loop is when every picture and tune is met first).
//
// With --draw-every F one frame in F is drawn (the game steps every one), for
// a loaded machine; what is drawn still uploads every picture it shows.
//
//   page_loop_bench [--changes N] [--size WxH] [--safe-top N] [--draw-every F] [--verbose]
#include <stdlib.h>  // mkdtemp, setenv

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "BenchProcess.h"
#include "app/TikoApp.h"
#include "core/TikoScreenManager.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/KeyValueStore.h"
#include "play/RandomPlayer.h"  // describePage
#include "play/ScriptRunner.h"
#include "play/SparseDrawing.h"
#include "play/TestHost.h"

namespace {

// One page change: the lines that make it and settle the new page, and the page it lands on.
struct Change {
    const char* page;
    CURRENTSCENE scene;
    const char* lines;
};

// The loop, from the home page back to it: eight changes.
const Change kLoop[] = {
    {"role", SCENE_SELECTROLE, "tap @start\nwait 4"},
    {"map", SCENE_MAP, "tap @ren#2/shenti\nwait 1\ntap @sure\nwait 3"},
    {"wash", SCENE_MASK, "tap @step#1\nwait 4"},
    {"map", SCENE_MAP, "tap @=mainbtn_set_on.png\nwait 1\ntap @=mainbtn_map.png\nwait 3"},
    {"salon", SCENE_MAKEHAIR, "tap @step#2\nwait 4.4\ntap @free\nwait 3.5"},
    {"show", SCENE_SHOW,
     "tap @sure\nwait 0.7\ndrag @dingxingji @dingxingji +0,300 0.5\nwait 0.7\ntap @next_menu/next\nwait 3"},
    {"map", SCENE_MAP, "tap @btn_close\nwait 0.8\ntap @=mainbtn_map.png\nwait 3"},
    {"home", SCENE_HOME, "tap @=mainbtn_set_on.png\nwait 1\ntap @=mainbtn_home.png\nwait 3.5"},
};
constexpr int kLoopLength = int(sizeof kLoop / sizeof kLoop[0]);

using gamebench::residentKb;
inline long peakKb() { return gamebench::peakResidentKb(); }

struct Sample {
    int change = 0;
    int loop = 0;
    std::string page;
    long rssKb = 0;
    size_t cacheBytes = 0;
    int textures = 0, gpu = 0;
};

Sample sample(int change, const char* page) {
    Sample s;
    s.change = change;
    s.loop = (change - 1) / kLoopLength;
    s.page = page;
    s.rssKb = residentKb();
    s.cacheBytes = engine::TextureCache::getInstance().getCachedBytes();
    s.textures = engine::Texture2D::getLiveCount();
    if (engine::Renderer* r = TikoApp::getRenderer()) s.gpu = r->getDeviceTextureCount();
    return s;
}

double mb(double kb) { return kb / 1024.0; }
double percent(double from, double to) { return from > 0.0 ? 100.0 * (to - from) / from : 0.0; }

}  // namespace

int main(int argc, char** argv) {
    int changes = 200;
    int width = 768, height = 1024, safeTop = 0;
    bool verbose = false;
    int drawEvery = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--changes" && i + 1 < argc) changes = std::max(kLoopLength * 2, std::atoi(argv[++i]));
        else if (a == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (a == "--safe-top" && i + 1 < argc) safeTop = std::atoi(argv[++i]);
        else if (a == "--draw-every" && i + 1 < argc) drawEvery = std::max(1, std::atoi(argv[++i]));
        else if (a == "--verbose") verbose = true;
        else {
            std::fprintf(stderr, "usage: page_loop_bench [--changes N] [--size WxH] [--safe-top N] [--draw-every F] [--verbose]\n");
            return 2;
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    HeadlessGame game;
    if (!game.open("page_loop_bench", true, width, height, safeTop)) return 1;
    SparseDrawing sparse(drawEvery);
    ScriptRunner runner;
    std::string error;
    if (!runner.runText("wait 0.2\nhost splash-close\nwait 3.4", &error) ||
        TikoScreenManager::getInstance()->getCurrentScene() != SCENE_HOME) {
        std::fprintf(stderr, "page_loop_bench: the home page did not come: %s\n", error.c_str());
        return 1;
    }

    std::vector<Sample> samples;
    if (verbose) std::printf("%6s %4s %-6s %9s %10s %8s %5s\n", "change", "loop", "page", "RSS MB", "cache MB", "textures", "gpu");
    for (int n = 1; n <= changes; ++n) {
        const Change& change = kLoop[(n - 1) % kLoopLength];
        // The rating prompt comes up now and then on the map; the child closes it.
        if (ScriptRunner::find("bg/quxiao") && !runner.runText("tap @bg/close\nwait 1", &error)) return 1;
        if (!runner.runText(change.lines, &error) || TikoScreenManager::getInstance()->getCurrentScene() != change.scene) {
            std::fprintf(stderr, "page_loop_bench: change %d to the %s page did not land (on %s): %s\n", n,
                         change.page, RandomPlayer::describePage().c_str(), error.c_str());
            return 1;
        }
        samples.push_back(sample(n, change.page));
        const Sample& s = samples.back();
        if (verbose)
            std::printf("%6d %4d %-6s %9.1f %10.1f %8d %5d\n", n, s.loop + 1, s.page.c_str(), mb(double(s.rssKb)),
                        mb(double(s.cacheBytes) / 1024.0), s.textures, s.gpu);
    }
    const int lastLoop = samples.back().loop - (changes % kLoopLength ? 1 : 0);

    // --- Per page: the first loop, the second, the last whole one, and the peak -------------------
    std::printf("%d page changes at %dx%d (top inset %d), %d loops of %d, one frame in %d drawn; %s\n", changes,
                width, height, safeTop, changes / kLoopLength, kLoopLength, drawEvery,
                TikoApp::getRenderer() ? TikoApp::getRenderer()->getDescription().c_str() : "no renderer");
    std::printf("%-6s | %27s | %27s | %9s %9s | %9s %9s\n", "", "RSS MB: loop 1 / 2 / last", "cache MB: loop 1 / 2 / last",
                "peak RSS", "peak tex", "RSS drift", "tex drift");
    double worstRss = 0.0, worstCache = 0.0;
    std::vector<std::string> order;
    for (const Change& c : kLoop)
        if (std::find(order.begin(), order.end(), c.page) == order.end()) order.push_back(c.page);
    for (const std::string& page : order) {
        // The page's mean in a loop (the map comes three times a loop).
        auto mean = [&](int loop, bool rss) {
            double sum = 0.0;
            int count = 0;
            for (const Sample& s : samples)
                if (s.page == page && s.loop == loop) {
                    sum += rss ? double(s.rssKb) : double(s.cacheBytes) / 1024.0;
                    ++count;
                }
            return count ? sum / count : 0.0;
        };
        long peakRss = 0;
        size_t peakCache = 0;
        for (const Sample& s : samples)
            if (s.page == page) {
                peakRss = std::max(peakRss, s.rssKb);
                peakCache = std::max(peakCache, s.cacheBytes);
            }
        const double rssDrift = percent(mean(1, true), mean(lastLoop, true));
        const double cacheDrift = percent(mean(1, false), mean(lastLoop, false));
        worstRss = std::max(worstRss, std::abs(rssDrift));
        worstCache = std::max(worstCache, std::abs(cacheDrift));
        std::printf("%-6s | %8.1f %8.1f %8.1f  | %8.1f %8.1f %8.1f  | %9.1f %9.1f | %+8.2f%% %+8.2f%%\n", page.c_str(),
                    mb(mean(0, true)), mb(mean(1, true)), mb(mean(lastLoop, true)), mb(mean(0, false)),
                    mb(mean(1, false)), mb(mean(lastLoop, false)), mb(double(peakRss)),
                    mb(double(peakCache) / 1024.0), rssDrift, cacheDrift);
    }
    std::printf("process peak RSS %.1f MB; worst drift from loop 2 to loop %d: RSS %.2f %%, texture cache %.2f %% -> %s\n",
                mb(double(peakKb())), lastLoop + 1, worstRss, worstCache,
                worstRss <= 5.0 && worstCache <= 5.0 ? "flat (within 5 %)" : "NOT FLAT");
    return 0;
}
