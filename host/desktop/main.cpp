// Desktop launcher: the game in a window (or headless with --headless), fed
// by the mouse as one finger and Escape as the back key through the app's
// run loop, with the desktop host simulating the host's services on top. With --script it plays a
// script in fixed 1/60 s frames against the scripted host and exits: 0 when
// the script ran to its end, 2 naming the line that could not be read or
// that named a node that is not shown.
#include <SDL2/SDL.h>

#include <time.h>  // clock_gettime for --timings

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "app/TikoApp.h"
#include "app/TikoRunLoop.h"
#include "bridge/HostBridge.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/render/Renderer.h"
#include "play/ScriptRunner.h"
#include "play/TestHost.h"

using namespace engine;

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1.0e6;
}

const double kProcessStartMs = nowMs();

enum class HostKind { Default, Desktop, Scripted };

struct Options {
    int width = 0;   // 0: fits the screen
    int height = 0;
    int safeTop = 0;
    std::string data;  // the store's folder; empty: the user's data folder
    bool seeded = false;
    unsigned seed = 1;
    bool hasLanguage = false;
    int language = 2;  // with hasLanguage: the host's answer (the scripted host's default is 2)
    std::string pictures;
    std::string installed;
    std::string promoUrl;
    bool headless = false;
    std::string script;
    HostKind host = HostKind::Default;
    int frames = -1;  // -1: until closed (180 headless)
    std::string shots;  // --script: relative shot and dump files go here
    bool timings = false;
    bool rewardNeverReports = false;  // the desktop host never reports the end of a rewarded video
    std::string bannerHeight = "50";  // the scripted host's answer to getBannerHeight, as given
};

const char* kUsage =
    "usage: salon [--size WxH] [--safe-top N] [--data DIR] [--seed N] [--language N]\n"
    "             [--pictures DIR] [--installed LIST] [--promo-url URL] [--headless]\n"
    "             [--script FILE] [--host desktop|scripted] [--shots DIR] [--frames N]\n"
    "             [--timings] [--reward-never-reports] [--banner-height TEXT]\n";

bool toInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        long n = 0;
        auto bad = [&](const char* what) {
            std::fprintf(stderr, "salon: %s wants %s\n", a.c_str(), what);
            return false;
        };
        if (a == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0 ||
                o.width > 8192 || o.height > 8192)
                return bad("WxH, e.g. 768x1024");
        } else if ((a == "--safe-top" || a == "--inset") && hasValue) {
            if (!toInt(argv[++i], 0, 4096, n)) return bad("a number of points");
            o.safeTop = int(n);
        } else if (a == "--data" && hasValue) {
            o.data = argv[++i];
        } else if (a == "--seed" && hasValue) {
            if (!toInt(argv[++i], 0, 0xFFFFFFFFL, n)) return bad("a whole number");
            o.seeded = true;
            o.seed = unsigned(n);
        } else if (a == "--language" && hasValue) {
            if (!toInt(argv[++i], -1000000, 1000000, n)) return bad("a whole number");
            o.language = int(n);
            o.hasLanguage = true;
        } else if (a == "--pictures" && hasValue) {
            o.pictures = argv[++i];
        } else if (a == "--installed" && hasValue) {
            o.installed = argv[++i];
        } else if (a == "--promo-url" && hasValue) {
            o.promoUrl = argv[++i];
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script" && hasValue) {
            o.script = argv[++i];
        } else if (a == "--host" && hasValue) {
            const std::string h = argv[++i];
            if (h == "desktop")
                o.host = HostKind::Desktop;
            else if (h == "scripted")
                o.host = HostKind::Scripted;
            else
                return bad("desktop or scripted");
        } else if (a == "--frames" && hasValue) {
            if (!toInt(argv[++i], 0, 100000000, n)) return bad("a number of frames");
            o.frames = int(n);
        } else if (a == "--shots" && hasValue) {
            o.shots = argv[++i];
        } else if (a == "--timings") {
            o.timings = true;
        } else if (a == "--reward-never-reports") {
            o.rewardNeverReports = true;
        } else if (a == "--banner-height" && hasValue) {
            o.bannerHeight = argv[++i];  // any text: a host may answer anything
        } else {
            std::fputs(kUsage, stderr);
            return false;
        }
    }
    if (o.host == HostKind::Default) o.host = o.script.empty() ? HostKind::Desktop : HostKind::Scripted;
    return true;
}

std::string executableDir(const char* argv0) {
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "";
    SDL_free(base);
    if (dir.empty()) {
        const std::string a = argv0;
        const size_t slash = a.rfind('/');
        dir = slash == std::string::npos ? "./" : a.substr(0, slash + 1);
    }
    return dir;
}

// Portrait 3:4 in nine tenths of the usable screen height; 768 x 1024 when there is no screen to ask.
void fitScreen(Options& o) {
    if (o.width > 0) return;
    o.width = 768;
    o.height = 1024;
    if (o.headless || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200 && usable.h * 9 / 10 < 1024) {
        o.height = usable.h * 9 / 10;
        o.width = o.height * 3 / 4;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL_Quit with the offscreen driver drops a 288-byte block of its own that
// the leak checker then reports; a headless run leaves SDL to the process exit.
void quitSdl() {
    if (std::strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "", "offscreen") != 0) SDL_Quit();
}

// --- The game ----------------------------------------------------------------------

// True once the logo page is on stage: scene 1 with a page in the main layer.
bool logoShowing() {
    return TikoScreenManager::getInstance()->getCurrentScene() == SCENE_LOGO &&
           TikoMainLayer::getInstance()->getUINode() != nullptr;
}

struct Timings {
    bool enabled = false;
    double firstLogoMs = -1.0;  // from process start to the end of the first frame that showed the logo
    void frameDone() {
        if (!enabled || firstLogoMs >= 0.0) return;
        if (logoShowing()) firstLogoMs = nowMs() - kProcessStartMs;
    }
};

// The desktop host's overlays see touches and the back key first; what they leave is the game's.
TikoRunLoop::Hooks desktopHooks(DesktopHost* host, Timings& timings) {
    TikoRunLoop::Hooks hooks;
    if (host) {
        hooks.touch = [host](TouchPhase phase, const Vec2& p) { return host->handleTouch(phase, p); };
        hooks.backKey = [host](bool pressed) { return host->handleKey(KeyCode::Back, pressed); };
        hooks.quitRequested = [host] { return host->isQuitRequested(); };
    }
    hooks.frameDone = [&timings] { timings.frameDone(); };
    return hooks;
}

void offerTouch(DesktopHost* host, TouchPhase phase, const Vec2& p) {
    if (!(host && host->handleTouch(phase, p))) Director::getInstance()->handleTouch(phase, p);
}
void offerBackKey(DesktopHost* host, bool pressed) {
    if (!(host && host->handleKey(KeyCode::Back, pressed))) Director::getInstance()->handleKey(KeyCode::Back, pressed);
}

int runGame(Options& o, const std::string& assets) {
    // Read the script first: a script that cannot be read starts nothing.
    std::vector<ScriptCommand> commands;
    if (!o.script.empty()) {
        std::string text;
        if (!FileUtils::getInstance().getContents(o.script, text)) {  // no search paths yet: as given
            std::fprintf(stderr, "salon: %s: cannot be read\n", o.script.c_str());
            return 2;
        }
        ScriptParseResult parsed = ScriptParser::parse(text);
        if (!parsed.ok) {
            std::fprintf(stderr, "salon: %s: %s\n", o.script.c_str(), parsed.error.c_str());
            return 2;
        }
        commands = std::move(parsed.commands);
    }

    TestHost::Settings scripted;
    scripted.language = o.language;
    scripted.picturesDir = o.pictures;
    scripted.bannerHeight = o.bannerHeight;
    std::unique_ptr<TestHost> testHost;
    if (o.host == HostKind::Scripted) testHost = std::make_unique<TestHost>(scripted);

    TikoApp::Config config;
    config.width = o.width;
    config.height = o.height;
    config.safeTop = o.safeTop;
    config.assetRoot = assets;
    config.dataDir = o.data;
    config.host = testHost.get();
    config.view = o.headless ? TikoApp::View::Headless : TikoApp::View::Window;
    // A script plays the same way every time unless --seed says otherwise.
    config.seeded = o.seeded || !o.script.empty();
    config.seed = o.seed;  // 1 unless --seed
    config.promoUrl = o.promoUrl;
    PlatformEvents::prepare();
    if (!TikoApp::open(config)) {
        std::fprintf(stderr, "salon: no renderer could be opened\n");
        TikoApp::shutdown();
        return 1;
    }
    Renderer* renderer = TikoApp::getRenderer();

    std::unique_ptr<DesktopHost> desktop;
    if (o.host == HostKind::Desktop) {
        DesktopHost::Settings ds;
        ds.installedApps = o.installed;
        ds.picturesDir = o.pictures;
        if (o.hasLanguage) ds.language = o.language;
        ds.rewardNeverReports = o.rewardNeverReports;
        desktop = std::make_unique<DesktopHost>(renderer, ds);
        HostBridge::getInstance()->setHost(desktop.get());
        Director::getInstance()->setRenderer(desktop.get());
    }

    // The scripted host's dump shows each callback as the game was handed it.
    CallbackWatch callbacks;
    if (testHost) callbacks.install();

    Timings timings;
    timings.enabled = o.timings;
    const TikoRunLoop::Hooks loopHooks = desktopHooks(desktop.get(), timings);
    TikoApp::start();

    int status = 0;
    if (!o.script.empty()) {
        ScriptRunner::Hooks hooks;
        hooks.step = [&] {
            TikoRunLoop::pumpEvents(loopHooks, false);
            TikoApp::stepFrame(ScriptRunner::kFrame);
            timings.frameDone();
        };
        if (desktop) {
            DesktopHost* d = desktop.get();
            hooks.touch = [d](TouchPhase phase, const Vec2& p) { offerTouch(d, phase, p); };
            hooks.backKey = [d](bool pressed) { offerBackKey(d, pressed); };
            hooks.shot = [d](const std::string& path) { return d->saveFrame(path); };
        }
        if (testHost) {
            TestHost* t = testHost.get();
            hooks.hostCalls = [t] { return t->getCalls(); };
            hooks.hostCallbacks = [&callbacks] { return callbacks.getCallbacks(); };
        }
        ScriptRunner runner(hooks);
        runner.setOutputDir(o.shots);
        std::string error;
        if (!runner.run(commands, &error)) {
            std::fprintf(stderr, "salon: %s: %s\n", o.script.c_str(), error.c_str());
            status = 2;
        }
        for (const std::string& file : runner.getWrittenFiles()) std::printf("saved %s\n", file.c_str());
        const ScriptRunner::FrameStats& stats = runner.getFrameStats();
        if (o.timings)
            std::printf("salon: %ld frames, frame time (update, draw and present) max %.2f ms (line %d), mean %.2f ms\n",
                        stats.frames, stats.maxMs, stats.maxFrameLine, stats.frames ? stats.totalMs / double(stats.frames) : 0.0);
        if (o.timings)
            for (const ScriptRunner::SlowFrame& f : stats.overBudget)
                std::printf("salon: frame at %.3f s took %.2f ms (line %d)\n", f.time, f.ms, f.line);
    } else {
        if (o.frames < 0 && o.headless) o.frames = 180;
        TikoRunLoop::run(loopHooks, o.frames, o.headless);
    }
    if (o.timings) {
        if (timings.firstLogoMs >= 0.0)
            std::printf("salon: start to first logo frame %.1f ms\n", timings.firstLogoMs);
        else
            std::printf("salon: the logo page was not shown\n");
    }
    if (renderer) std::printf("salon: %lu frames on %s, %dx%d points\n", Director::getInstance()->getFrameCount(),
                              renderer->getDescription().c_str(), o.width, o.height);

    Director::getInstance()->setRenderer(nullptr);
    callbacks.uninstall();
    HostBridge::getInstance()->setHost(nullptr);
    desktop.reset();
    TikoApp::shutdown();
    quitSdl();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return 2;
    fitScreen(o);
    const std::string assets = executableDir(argv[0]) + "assets";
    return runGame(o, assets);
}
