// The headless test driver; see GameDriver.h.
#include "play/GameDriver.h"

#ifdef SALON_TESTING

#include <stdlib.h>  // mkdtemp
#include <time.h>

#include <filesystem>

#include "app/TestReset.h"
#include "app/TikoApp.h"
#include "bridge/HostBridge.h"
#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/storage/KeyValueStore.h"
#include "play/NodePath.h"
#include "state/TikoLocalManager.h"

namespace {
// Runs the game inside the test process and carries it through start, restart and stop. A start
// prepares the store folder and hands over to launch, which resets the game, wires a new host and
// script runner to it and steps one frame. Input and time then go through the runner, so a start
// must succeed before they are used. Stopping leaves the folder in place, which is what a restart
// builds on.
double wallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1.0e6;
}

std::string makeTempDir() {
    // mkdtemp overwrites the six X's in this string with a unique ending and creates the folder;
    // on failure the result is an empty string.
    std::string pattern = (std::filesystem::temp_directory_path() / "salon-driver-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}
}  // namespace

GameDriver::~GameDriver() {
    stop();
    if (ownsDataDir_ && !dataDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
}

bool GameDriver::start(const Options& options) {
    stop();
    // A second start on one driver drops the temporary store of the first; a folder given by the
    // caller is never removed.
    if (ownsDataDir_ && !dataDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    options_ = options;
    dataDir_ = options.dataDir;
    ownsDataDir_ = dataDir_.empty();
    if (ownsDataDir_) dataDir_ = makeTempDir();
    if (dataDir_.empty()) return false;
    TikoApp::useIdentity();  // the seeded store is the one the game opens
    // The store object is gone at the end of this block, before launch lets the game open the same
    // folder.
    if (options.consentGiven) {
        engine::KeyValueStore store;
        store.open(dataDir_);
        store.setBool(TikoLocalManager::kYinSiAgree, true);
    }
    return launch();
}

// Works after stop() too, since the folder outlives it. The options are reused, so seed and host
// settings repeat; false before the first start.
bool GameDriver::restart() {
    if (dataDir_.empty()) return false;
    stop();
    return launch();
}

bool GameDriver::launch() {
    const double begin = wallMs();
    resetAllForTests();
    HostBridge::getInstance()->reset();
    host_ = std::make_unique<TestHost>(options_.host);

    ScriptRunner::Hooks hooks;
    // The hook holds a plain pointer, so the host has to outlive the runner that calls it.
    TestHost* host = host_.get();
    hooks.hostCalls = [host] { return host->getCalls(); };
    runner_ = std::make_unique<ScriptRunner>(hooks);

    TikoApp::Config config;
    config.width = options_.width;
    config.height = options_.height;
    config.safeTop = options_.safeTop;
    config.assetRoot = options_.assetRoot;
    config.dataDir = dataDir_;
    config.host = host;
    config.view = options_.render ? TikoApp::View::Headless : TikoApp::View::None;
    config.seeded = true;
    config.seed = options_.seed;
    if (!TikoApp::open(config)) {
        TikoApp::shutdown();
        return false;
    }
    TikoApp::start();
    running_ = true;
    // The first frame is part of the launch, and of the time measured for it.
    step(1);
    launchMs_ = wallMs() - begin;
    return true;
}

void GameDriver::stop() {
    // Makes a repeated stop harmless, so start, restart and the destructor can call it without
    // asking.
    if (!running_) return;
    running_ = false;
    runner_.reset();
    resetAllForTests();
    TikoApp::shutdown();
    HostBridge::getInstance()->reset();
    // Freed last: the runner's hook, the app and the bridge are all done with by then.
    host_.reset();
}

// No frame passes between press and release. Whatever the tap sets going needs step() or advance()
// afterwards.
void GameDriver::tap(const engine::Vec2& point) {
    runner().touch(engine::TouchPhase::Began, point);
    runner().touch(engine::TouchPhase::Ended, point);
}

// True means that a node was found and its middle touched, not that the node took the touch.
bool GameDriver::tap(const std::string& path) {
    const engine::Node* node = find(path);
    if (!node) return false;
    tap(NodePath::touchPoint(node));
    return true;
}

void GameDriver::hostEvent(HostCallback callback, const std::string& argument) {
    HostBridge::deliver(callback, argument);
}

int GameDriver::scene() const { return int(TikoScreenManager::getInstance()->getCurrentScene()); }

#endif  // SALON_TESTING
