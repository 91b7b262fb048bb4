// Plays script commands against the running game: time in fixed 1/60 s
// frames, touches at points or on named nodes, the back key, host
// callbacks, frame shots and dumps. The launcher's --script and the tests'
// headless driver both run through here, so a line means the same in both.
//
// Design note: everything that differs between a window and a test (how a
// frame is stepped, where touches go first, how a frame is saved, where the
// host's calls are recorded) is a hook with a plain default, so the runner
// itself never knows which host is on the other side.
#pragma once

#include <chrono>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/HostInterface.h"
#include "engine/Director.h"
#include "engine/base/Types.h"
#include "engine/events/Event.h"
#include "play/ScriptCommand.h"

namespace engine {
class Node;
}

class ScriptRunner {
public:
    static constexpr float kFrame = engine::Director::kFrameTime;  // one step of the game clock

    // Each empty hook takes its default.
    struct Hooks {
        std::function<void()> step;  // one frame; default TikoApp::stepFrame
        std::function<void(engine::TouchPhase, const engine::Vec2&)> touch;  // default: the director
        std::function<void(bool pressed)> backKey;                           // default: the director
        // default: HostBridge::deliver. Called from a thread of its own for `host ... from-thread`.
        std::function<void(HostCallback, const std::string&)> deliver;
        std::function<bool(const std::string& path)> shot;    // default: TikoApp's view, else a headless one
        std::function<std::vector<std::string>()> hostCalls;  // default: none
        std::function<std::vector<std::string>()> hostCallbacks;  // what the game was handed; default: none
    };

    static constexpr double kFrameBudgetMs = 16.0;

    // Frame times seen while playing: the wall clock from the start of a
    // frame's step to the end of its present, so drawing that the GL driver
    // does on threads of its own, and waiting for it, count too (in a window
    // with vsync, so does the wait for the display).
    struct SlowFrame {
        double time = 0.0;  // the game clock when the frame began
        double ms = 0.0;
        int line = 0;  // the script line it ran under
    };
    struct FrameStats {
        long frames = 0;
        double maxMs = 0.0;
        double totalMs = 0.0;
        int maxFrameLine = 0;               // the script line during which the slowest frame ran
        std::vector<SlowFrame> overBudget;  // frames over kFrameBudgetMs, the first 64
        long pacedFrames = 0;               // frames held to real time: a request or a picture was in flight
    };

    ScriptRunner();
    explicit ScriptRunner(Hooks hooks);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Relative shot and dump files go here ("" = the working folder); created when missing.
    void setOutputDir(const std::string& dir) { outputDir_ = dir; }

    // --- Playing ------------------------------------------------------------------------
    // Runs commands in order; stops at the first that fails, error naming its line.
    bool run(const std::vector<ScriptCommand>& commands, std::string* error = nullptr);
    bool execute(const ScriptCommand& command, std::string* error = nullptr);
    // Parses and runs script text (a file's contents, or one line).
    bool runText(const std::string& text, std::string* error = nullptr);

    // --- Pieces the commands are made of (the headless driver's API) ------------------------
    void stepFrames(long frames);
    void advance(float seconds);  // seconds * 60 frames, rounded
    void touch(engine::TouchPhase phase, const engine::Vec2& point);
    void back();
    // A host callback now, or `after` seconds of game time later (at the start of
    // the frame when it is due), from this thread or from a thread of its own.
    // One still waiting when the runner is destroyed is never delivered.
    void hostCallback(HostCallback callback, const std::string& argument, float after = 0.f,
                      bool fromThread = false);
    // Waits for the threads that `from-thread` callbacks started; a `wait`
    // does at its end, and so does the end of a script.
    void joinSenders();
    // The window point of a script point; false (error set) for a path naming no shown node.
    bool resolve(const ScriptPoint& point, engine::Vec2& out, std::string* error = nullptr) const;
    // The topmost shown node of the running scene the path names (without "@"); null when none.
    static engine::Node* find(const std::string& path);
    bool shot(const std::string& file);
    bool dump(const std::string& file);
    std::string dumpJson() const;
    std::vector<std::string> hostCalls() const {
        return hooks_.hostCalls ? hooks_.hostCalls() : std::vector<std::string>();
    }

    // --- What happened ---------------------------------------------------------------------
    const std::vector<std::string>& getWrittenFiles() const { return written_; }  // shots and dumps, in order
    const FrameStats& getFrameStats() const { return stats_; }
    void resetFrameStats() { stats_ = FrameStats(); }

private:
    std::string outputPath(const std::string& file) const;
    bool defaultShot(const std::string& path);
    // The finger, already down, moves from one point to another: a move each frame.
    void glide(const engine::Vec2& from, const engine::Vec2& to, float seconds);

    // While an HTTP request is in flight, a page's pictures are being
    // decoded ahead or downloaded ones decoded, frames are paced to real time, so a scripted run sees
    // the network and the loading cover as a player would; otherwise time
    // runs as fast as the machine allows.
    void paceWhileBusy();
    void send(HostCallback callback, const std::string& argument, bool fromThread);
    void sendDue();  // the late callbacks whose frame has come

    struct LateCallback {
        long dueFrame;
        HostCallback callback;
        std::string argument;
        bool fromThread;
    };

    Hooks hooks_;
    long framesRun_ = 0;
    std::vector<LateCallback> late_;
    std::vector<std::thread> senders_;
    std::chrono::steady_clock::time_point lastFrameEnd_ = std::chrono::steady_clock::now();
    std::string outputDir_;
    std::vector<std::string> written_;
    FrameStats stats_;
    int currentLine_ = 0;
    struct ShotView;
    ShotView* shotView_ = nullptr;  // a headless renderer made for shots when the game has no view
};
