// Bounded waits for tests whose answers come from other threads (the mixer,
// HTTP workers, decoders): poll until a condition holds or real time runs
// out, so a fault fails the test instead of hanging it. The paced pump runs
// game frames as fast as the machine allows, except while a request is in
// flight: then they are paced to real time, so the network is as slow as a
// player would see it however loaded the machine is.
#pragma once

#include <time.h>  // clock_gettime

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/render/TextureCache.h"

namespace testsupport {

// Polls done() every 2 ms (calling step() before each sleep, if given); false
// once `seconds` of real time have passed without it.
inline bool waitUntil(const std::function<bool()>& done, double seconds = 10.0,
                      const std::function<void()>& step = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (step) step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Steps director frames until done(); false after `seconds` of real time.
inline bool stepFramesUntil(const std::function<bool()>& done, double seconds = 10.0) {
    return waitUntil(done, seconds, [] { engine::Director::getInstance()->stepFrame(); });
}

// CPU time of the calling thread, in milliseconds.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1.0e6;
}

// Steps 1/60 s frames until done() or the real-time limit, paced to real time
// while an HTTP request is pending, a downloaded picture is being decoded or
// busy() says that other work off the main thread is under way; answers
// done(). With longestFrameMs, also the longest stepFrame() seen, in
// milliseconds of the main thread's CPU time (raised, never lowered): what
// the game itself spent on the frame, which a loaded test machine's
// scheduling does not inflate.
inline bool pumpPacedUntil(const std::function<bool()>& done, double realSeconds = 20.0,
                           double* longestFrameMs = nullptr, const std::function<bool()>& busy = {}) {
    using Clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::Director::kFrameTime));
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(realSeconds));
    auto last = Clock::now();
    while (Clock::now() < end) {
        if (done()) return true;
        if (engine::HttpClient::getInstance()->getPendingCount() > 0 ||
            engine::TextureCache::getInstance().getDownloadsUnderWay() > 0 || (busy && busy()))
            std::this_thread::sleep_until(last + frame);
        last = Clock::now();
        const double before = threadCpuMs();
        engine::Director::getInstance()->stepFrame();
        if (longestFrameMs) *longestFrameMs = std::max(*longestFrameMs, threadCpuMs() - before);
    }
    return done();
}

}  // namespace testsupport
