// Desktop launcher: the game in a window (or headless with --headless), fed
// by the mouse as one finger and Escape as the back key through the app's
// run loop, with the desktop host simulating the host's services on top. With --script it plays a
// script in fixed 1/60 s frames against the scripted host and exits: 0 when
// the script ran to its end, 2 naming the line that could not be read or
// that named a node that is not shown. With --random-play it plays a seeded
// random player instead (play/RandomPlayer.h), writes what it played as a
// script with --record, and exits 3 when a way back to the map got stuck and
// 4 when a frame hung.
#include <SDL2/SDL.h>
#include <stdlib.h>  // mkdtemp for a random play's own store
#include <time.h>    // clock_gettime for --timings

#include <chrono>  // a random play's wall time
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "play/FrameWatchdog.h"
#include "play/RandomPlayer.h"
#include "play/ScriptRunner.h"
#include "play/SparseDrawing.h"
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
    std::string assets;  // the asset tree; empty: "assets" beside the launcher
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
    double randomPlay = 0.0;  // seconds of game time for the random player; 0: none
    std::string record;       // --random-play: the played script is written here
    int drawEvery = 1;        // --random-play: draw one frame in this many (the game steps every one)
    double wayBackEvery = 45.0;  // --random-play: seconds of play between ways back to the map
};

// A frame of a random play that runs this long on the wall clock is a hang.
constexpr double kHangSeconds = 20.0;

const char* kUsage =
    "usage: salon [--size WxH] [--safe-top N] [--data DIR] [--seed N] [--language N]\n"
    "             [--pictures DIR] [--installed LIST] [--promo-url URL] [--headless]\n"
    "             [--script FILE] [--host desktop|scripted] [--shots DIR] [--frames N]\n"
    "             [--timings] [--reward-never-reports] [--banner-height TEXT] [--assets DIR]\n"
    "             [--random-play SECONDS [--record FILE] [--draw-every N] [--way-back-every SECONDS]]\n";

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
        } else if (a == "--assets" && hasValue) {
            o.assets = argv[++i];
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
        } else if (a == "--random-play" && hasValue) {
            if (!toInt(argv[++i], 1, 1000000, n)) return bad("a number of seconds");
            o.randomPlay = double(n);
        } else if (a == "--record" && hasValue) {
            o.record = argv[++i];
        } else if (a == "--way-back-every" && hasValue) {
            if (!toInt(argv[++i], 1, 1000000, n)) return bad("a number of seconds");
            o.wayBackEvery = double(n);
        } else if (a == "--draw-every" && hasValue) {
            if (!toInt(argv[++i], 1, 1000, n)) return bad("a number of frames");
            o.drawEvery = int(n);
        } else {
            std::fputs(kUsage, stderr);
            return false;
        }
    }
    if (o.randomPlay > 0.0 && !o.script.empty()) {
        std::fputs("salon: --random-play and --script do not go together\n", stderr);
        return false;
    }
    const bool scripted = !o.script.empty() || o.randomPlay > 0.0;
    if (o.host == HostKind::Default) o.host = scripted ? HostKind::Scripted : HostKind::Desktop;
    if (o.randomPlay > 0.0 && o.host != HostKind::Scripted) {
        std::fputs("salon: --random-play plays against the scripted host\n", stderr);
        return false;
    }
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

// The runner's hooks for a script or a random play: frames through the run
// loop (window events pumped), touches and the back key through the desktop
// host's overlays first, the scripted host's record of calls.
ScriptRunner::Hooks scriptHooks(const TikoRunLoop::Hooks& loopHooks, Timings& timings, DesktopHost* desktop,
                                TestHost* testHost, CallbackWatch* callbacks, FrameWatchdog* watchdog) {
    ScriptRunner::Hooks hooks;
    hooks.step = [&loopHooks, &timings, watchdog] {
        TikoRunLoop::pumpEvents(loopHooks, false);
        TikoApp::stepFrame(ScriptRunner::kFrame);
        timings.frameDone();
        if (watchdog) watchdog->beat();
    };
    if (desktop) {
        hooks.touch = [desktop](TouchPhase phase, const Vec2& p) { offerTouch(desktop, phase, p); };
        hooks.backKey = [desktop](bool pressed) { offerBackKey(desktop, pressed); };
        hooks.shot = [desktop](const std::string& path) { return desktop->saveFrame(path); };
    }
    if (testHost) {
        hooks.hostCalls = [testHost] { return testHost->getCalls(); };
        hooks.hostCallbacks = [callbacks] { return callbacks->getCallbacks(); };
    }
    return hooks;
}

void printFrameStats(const Options& o, const ScriptRunner::FrameStats& stats) {
    if (!o.timings) return;
    std::printf("salon: %ld frames, frame time (update, draw and present) max %.2f ms (line %d), mean %.2f ms\n",
                stats.frames, stats.maxMs, stats.maxFrameLine, stats.frames ? stats.totalMs / double(stats.frames) : 0.0);
    for (const ScriptRunner::SlowFrame& f : stats.overBudget)
        std::printf("salon: frame at %.3f s took %.2f ms (line %d)\n", f.time, f.ms, f.line);
}

// The random player for o.randomPlay seconds of game time: 0 when every way
// back reached the map, 3 when one got stuck, 2 when a line could not be played.
int playRandomly(const Options& o, const TikoRunLoop::Hooks& loopHooks, Timings& timings, TestHost* testHost,
                 CallbackWatch* callbacks) {
    char what[160];
    std::snprintf(what, sizeof what, "salon: random play, seed %u, %dx%d, safe top %d", o.seed, o.width, o.height,
                  o.safeTop);
    FrameWatchdog watchdog(kHangSeconds, what);
    ScriptRunner runner(scriptHooks(loopHooks, timings, nullptr, testHost, callbacks, &watchdog));
    runner.setOutputDir(o.shots);

    std::ofstream record;
    if (!o.record.empty()) {
        record.open(o.record, std::ios::binary | std::ios::trunc);
        if (!record) {
            std::fprintf(stderr, "salon: %s: cannot be written\n", o.record.c_str());
            return 2;
        }
        record << "# random play: seed " << o.seed << ", " << o.width << "x" << o.height << ", safe top " << o.safeTop
               << ", " << o.randomPlay << " s of game time\n"
               << "# replay on a fresh store: d=$(mktemp -d); build/salon --headless --size " << o.width << "x"
               << o.height << " --safe-top " << o.safeTop << " --seed " << o.seed
               << " --data $d --pictures $d/pictures --script " << o.record << "\n";
    }
    std::unique_ptr<SparseDrawing> sparse = std::make_unique<SparseDrawing>(o.drawEvery);
    RandomPlayer::Options options;
    options.seed = o.seed;
    options.seconds = o.randomPlay;
    options.wayBackEvery = o.wayBackEvery;
    RandomPlayer player(runner, options, record.is_open() ? &record : nullptr);
    long lineNumber = 0;
    player.setLineObserver([&](const std::string& line) {
        watchdog.setContext("line " + std::to_string(++lineNumber) + " '" + line + "' on " + RandomPlayer::describePage());
    });
    const auto wallStart = std::chrono::steady_clock::now();
    const RandomPlayer::Result r = player.play();
    sparse.reset();  // every frame drawn again, the stuck page's shot among them
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const ScriptRunner::FrameStats& stats = runner.getFrameStats();
    std::printf("%s: %.1f s of game time in %.1f s of wall time, %ld lines, %d ways back to the map (longest %.1f s),"
                " slowest frame %.1f ms, one frame in %d drawn\n",
                what, r.seconds, wall, r.lines, r.waysBack, r.longestWayBack, stats.maxMs, o.drawEvery);
    std::string pages;
    for (int i = 0; i < RandomPlayer::kPages; ++i) {
        char one[48];
        std::snprintf(one, sizeof one, "%s %s %.0f s", pages.empty() ? "" : ",", RandomPlayer::kPageNames[i],
                      r.pageSeconds[i]);
        pages += one;
    }
    std::printf("%s: time on the pages:%s\n", what, pages.c_str());
    printFrameStats(o, stats);
    const std::string script = o.record.empty() ? std::string("(no --record)") : o.record;
    if (!r.error.empty()) {
        std::fprintf(stderr, "%s: a line could not be played: %s; the script: %s\n", what, r.error.c_str(),
                     script.c_str());
        return 2;
    }
    if (r.stuck) {
        if (!o.shots.empty()) runner.shot("stuck.png");
        std::fprintf(stderr, "%s: stuck: no way back to the map within %.0f s from %s; the script: %s\n", what,
                     RandomPlayer::kWayBackLimit, r.stuckPage.c_str(), script.c_str());
        return 3;
    }
    return 0;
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

    // A random play starts on a fresh store of its own unless --data names one.
    std::string ownData;
    if (o.randomPlay > 0.0 && o.data.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "salon-random-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "salon: no folder for the store\n");
            return 1;
        }
        ownData = o.data = pattern;
    }
    if (o.randomPlay > 0.0 && o.pictures.empty()) o.pictures = o.data + "/pictures";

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
    config.seeded = o.seeded || !o.script.empty() || o.randomPlay > 0.0;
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
    if (o.randomPlay > 0.0) {
        status = playRandomly(o, loopHooks, timings, testHost.get(), &callbacks);
    } else if (!o.script.empty()) {
        ScriptRunner runner(scriptHooks(loopHooks, timings, desktop.get(), testHost.get(), &callbacks, nullptr));
        runner.setOutputDir(o.shots);
        std::string error;
        if (!runner.run(commands, &error)) {
            std::fprintf(stderr, "salon: %s: %s\n", o.script.c_str(), error.c_str());
            status = 2;
        }
        for (const std::string& file : runner.getWrittenFiles()) std::printf("saved %s\n", file.c_str());
        printFrameStats(o, runner.getFrameStats());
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
    if (!ownData.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownData, ignored);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return 2;
    fitScreen(o);
    const std::string assets = o.assets.empty() ? executableDir(argv[0]) + "assets" : o.assets;
    return runGame(o, assets);
}
