// Memory of every page left standing, headless, on the GL renderer and on
// SDL's software renderer (run it from a Release build):
//   RSS 1 s / 60 s   resident memory one second after the page came in and
//                    after a minute of game time on it; "grows" past +10 %;
//   peak             the process's peak resident size (what /usr/bin/time -v reports);
//   tex/rt/gpu       live engine textures, of them render targets, and the
//                    renderer's live GPU copies, after 1 s and after 60 s; a page
//                    draws each of its pictures once in its first seconds (the
//                    more-games icon turns through seven), so "grow" means a
//                    count still rising in the second half of the time.
// Pages the game does not have yet are listed as such.
// Each page and renderer runs in a child process of its own, so one page's
// memory never shows up in the next one's figures.
//
//   memory_bench [--seconds S] [--page NAME] [--renderer gl|software]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "app/TikoApp.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/KeyValueStore.h"
#include "play/TestHost.h"

namespace {

struct Page {
    const char* name;
    CURRENTSCENE scene;  // SCENE_NONE: the consent page of a first launch
};

constexpr Page kPages[] = {
    {"consent", SCENE_NONE}, {"logo", SCENE_LOGO},     {"home", SCENE_HOME},         {"role", SCENE_SELECTROLE},
    {"map", SCENE_MAP},      {"wash", SCENE_MASK},     {"salon", SCENE_MAKEHAIR},    {"show", SCENE_SHOW},
};

constexpr const char* kRenderers[] = {"gl", "software"};

// --- In the child: one page on one renderer ---------------------------------------------

struct Sample {
    long rssKb = 0;
    int textures = 0, targets = 0, gpu = 0;
};

Sample sample() {
    Sample s;
    s.rssKb = gamebench::residentKb();
    s.textures = engine::Texture2D::getLiveCount();
    s.targets = engine::Texture2D::getLiveRenderTargetCount();
    if (engine::Renderer* r = TikoApp::getRenderer()) s.gpu = r->getDeviceTextureCount();
    return s;
}

void stepSeconds(double seconds) {
    const long frames = long(seconds * 60.0 + 0.5);
    for (long i = 0; i < frames; ++i) TikoApp::stepFrame();
}

// Prints "page renderer rss1 rss60 peak tex1 rt1 gpu1 tex60 rt60 gpu60 grows description", where
// grows is 1 when a count rose in the second half of the time.
int runChild(const Page& page, double seconds) {
    engine::setLogSink([](const std::string&) {});
    const std::string data = gamebench::tempDir("salon-memory");
    if (data.empty()) return 1;
    if (page.scene != SCENE_NONE) {
        TikoApp::useIdentity();  // the store's file name is the game's
        engine::KeyValueStore store;
        store.open(data);
        store.setBool("yinsi_agree", true);
    }
    TestHost host;
    TikoApp::Config c;
    c.assetRoot = SALON_ASSET_TREE;
    c.dataDir = data;
    c.host = &host;
    c.view = TikoApp::View::Headless;
    c.seeded = true;
    if (!TikoApp::open(c)) {
        std::fprintf(stderr, "memory_bench: no headless view\n");
        return 1;
    }
    TikoApp::start();
    TikoApp::stepFrame();  // the first page: consent, or logo with consent stored
    if (page.scene != SCENE_NONE && page.scene != SCENE_LOGO)
        TikoScreenManager::getInstance()->changeScene(page.scene, false);
    if (TikoMainLayer::getInstance()->getChildrenCount() == 0) {
        std::printf("%s none\n", page.name);  // the game has no such page (yet)
        TikoApp::shutdown();
        std::filesystem::remove_all(data);
        return 0;
    }
    stepSeconds(1.0);
    const Sample first = sample();
    stepSeconds(seconds / 2.0 - 1.0);
    const Sample middle = sample();  // a page shows each of its pictures once in its first seconds
    stepSeconds(seconds / 2.0);
    const Sample last = sample();
    const bool countsGrow =
        last.textures > middle.textures || last.targets > middle.targets || last.gpu > middle.gpu;
    engine::Renderer* r = TikoApp::getRenderer();
    std::printf("%s %s %ld %ld %ld %d %d %d %d %d %d %d %s\n", page.name,
                r && r->getName() == "software" ? "software" : "gl", first.rssKb, last.rssKb, gamebench::peakResidentKb(), first.textures,
                first.targets, first.gpu, last.textures, last.targets, last.gpu, int(countsGrow),
                r ? r->getDescription().c_str() : "none");
    std::fflush(stdout);
    TikoApp::shutdown();
    std::filesystem::remove_all(data);
    return 0;
}

// --- In the parent: every page, each in a child ---------------------------------------------

// The child's one line; empty when it failed.
std::string runPage(const Page& page, const char* renderer, double seconds) {
    return gamebench::runChild({"--child", page.name, "--seconds", std::to_string(seconds)},
                               {{"SALON_SOFTWARE_RENDERER", std::strcmp(renderer, "software") == 0 ? "1" : ""},
                                {"SDL_AUDIODRIVER", "dummy"}});  // no sound card needed
}

const Page* findPage(const std::string& name) {
    for (const Page& p : kPages)
        if (name == p.name) return &p;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60.0;
    std::string only, onlyRenderer, child;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (a == "--page") only = argv[i + 1];
        else if (a == "--renderer") onlyRenderer = argv[i + 1];
        else if (a == "--child") child = argv[i + 1];
    }
    if (seconds < 2.0) seconds = 2.0;
    if (!child.empty()) {
        const Page* page = findPage(child);
        return page ? runChild(*page, seconds) : 2;
    }
    if (!only.empty() && !findPage(only)) {
        std::fprintf(stderr, "memory_bench: no page %s\n", only.c_str());
        return 2;
    }

    std::printf("%-8s %-8s %9s %9s %7s %9s  %-18s %-18s\n", "page", "renderer", "RSS 1 s", "RSS end", "growth",
                "peak", "tex/rt/gpu 1 s", "tex/rt/gpu end");
    int growing = 0;
    std::string description;
    for (const char* renderer : kRenderers) {
        if (!onlyRenderer.empty() && onlyRenderer != renderer) continue;
        for (const Page& page : kPages) {
            if (!only.empty() && only != page.name) continue;
            const std::string line = runPage(page, renderer, seconds);
            char name[32] = {}, kind[32] = {}, desc[256] = {};
            long rss1 = 0, rss60 = 0, peak = 0;
            int t1 = 0, rt1 = 0, g1 = 0, t60 = 0, rt60 = 0, g60 = 0, countsGrow = 0;
            if (line.find(" none") != std::string::npos) {
                std::printf("%-8s %-8s no page yet\n", page.name, renderer);
                continue;
            }
            if (std::sscanf(line.c_str(), "%31s %31s %ld %ld %ld %d %d %d %d %d %d %d %255[^\n]", name, kind, &rss1,
                            &rss60, &peak, &t1, &rt1, &g1, &t60, &rt60, &g60, &countsGrow, desc) < 12) {
                std::printf("%-8s %-8s failed\n", page.name, renderer);
                continue;
            }
            if (std::strcmp(kind, "gl") == 0) description = desc;
            const double growth = rss1 > 0 ? 100.0 * double(rss60 - rss1) / double(rss1) : 0.0;
            const bool grows = growth > 10.0 || countsGrow;
            growing += grows ? 1 : 0;
            char at1[40], atEnd[40];
            std::snprintf(at1, sizeof at1, "%d/%d/%d", t1, rt1, g1);
            std::snprintf(atEnd, sizeof atEnd, "%d/%d/%d", t60, rt60, g60);
            std::printf("%-8s %-8s %6ld MB %6ld MB %+6.1f%% %6ld MB  %-18s %-18s%s%s\n", page.name, kind, rss1 / 1024,
                        rss60 / 1024, growth, peak / 1024, at1, atEnd, growth > 10.0 ? "  RSS GROWS" : "",
                        countsGrow ? "  TEXTURES GROW" : "");
            std::fflush(stdout);
        }
    }
    std::printf("%.0f s of game time a page; %d page(s) grow\n", seconds, growing);
    if (!description.empty()) std::printf("GL: %s\n", description.c_str());
    return 0;
}
