// A wall-clock watchdog for soak runs: the run loop beats once a frame, and
// when no beat comes for the limit, a thread of its own reports the hang
// with the last context it was given (what was being played) and ends the
// process, so a frame that never ends fails the run instead of stalling it.
//
// Design note: the report runs on the watchdog's thread while the main
// thread is stuck, so it only reads the context under its lock and writes
// with plain stdio; the process ends with _Exit, running nothing of the game.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FrameWatchdog {
public:
    static constexpr int kHangExit = 4;  // the process's exit code after a hang

    // limit: the longest a frame may take, in seconds of wall time; prefix starts the report.
    FrameWatchdog(double limitSeconds, std::string prefix);
    ~FrameWatchdog();  // stops the thread
    FrameWatchdog(const FrameWatchdog&) = delete;
    FrameWatchdog& operator=(const FrameWatchdog&) = delete;

    void beat();  // a frame ended
    void setContext(const std::string& context);  // named in the report

private:
    void watch();

    const std::chrono::duration<double> limit_;
    const std::string prefix_;
    std::atomic<std::chrono::steady_clock::rep> lastBeat_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string context_;  // under mutex_
    bool stopping_ = false;  // under mutex_
    std::thread thread_;
};
