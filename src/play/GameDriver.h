// The headless driver that tests play the real game through: it starts the
// game as a launch would (search paths, store, running scene, first page),
// with a recording test host and a store in a temporary folder, and then
// steps time, touches points or named nodes, presses back, delivers host
// callbacks, saves frames and dumps the scene. Node paths and commands are
// the play scripts' own (ScriptRunner), so a test may also run script lines.
//
// Design note: every start begins from a fresh process state (all game
// singletons reset), and restart() keeps only the store's folder, so "quit
// and launch again on the same data" is one call. Test builds only.
#pragma once

#ifdef SALON_TESTING

#include <memory>
#include <string>
#include <vector>

#include "bridge/HostInterface.h"
#include "engine/base/Types.h"
#include "play/ScriptRunner.h"
#include "play/TestHost.h"

namespace engine {
class Node;
}

class GameDriver {
public:
    struct Options {
        int width = 768;
        int height = 1024;
        int safeTop = 0;
        std::string assetRoot;       // the generated asset tree (build/assets)
        std::string dataDir;         // "" : a new temporary folder, removed with the driver
        bool consentGiven = false;   // stores "yinsi_agree" before the launch
        unsigned seed = 1;
        TestHost::Settings host;     // banner height "50", language 2 unless set
        bool render = false;         // draw every frame on an offscreen view (shots work without it)
    };

    GameDriver() = default;
    ~GameDriver();  // stops the game, removes a temporary store
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // --- Life -----------------------------------------------------------------------------
    bool start(const Options& options);  // false when the view could not be opened
    bool restart();                      // a new launch on the same store
    void stop();
    bool isRunning() const { return running_; }
    const std::string& getDataDir() const { return dataDir_; }

    // --- Time and input (fixed 1/60 s frames) --------------------------------------------------
    void step(long frames = 1) { runner().stepFrames(frames); }
    void advance(float seconds) { runner().advance(seconds); }
    void tap(const engine::Vec2& point);
    bool tap(const std::string& path);  // "@di/agree" or "di/agree"; false when no shown node matches
    void touch(engine::TouchPhase phase, const engine::Vec2& point) { runner().touch(phase, point); }
    void back() { runner().back(); }
    void hostEvent(HostCallback callback, const std::string& argument = std::string());
    // Script lines ("tap @start\nwait 1"); error names the line.
    bool run(const std::string& script, std::string* error = nullptr) { return runner().runText(script, error); }

    // --- Looking ----------------------------------------------------------------------------------
    engine::Node* find(const std::string& path) const { return ScriptRunner::find(path); }
    int scene() const;
    bool shot(const std::string& file) { return runner().shot(file); }
    std::string dump() const { return runner_ ? runner_->dumpJson() : std::string(); }
    TestHost& host() { return *host_; }
    const std::vector<std::string>& hostCalls() const { return host_->getCalls(); }
    ScriptRunner& runner() { return *runner_; }

    // Launch to the end of the first frame, in milliseconds of wall time (the last start).
    double getLaunchMs() const { return launchMs_; }

private:
    bool launch();

    Options options_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    bool running_ = false;
    double launchMs_ = 0.0;
    std::unique_ptr<TestHost> host_;
    std::unique_ptr<ScriptRunner> runner_;
};

#endif  // SALON_TESTING
