// The frame watchdog; see FrameWatchdog.h.
#include "play/FrameWatchdog.h"

#include <cstdio>
#include <cstdlib>  // _Exit

namespace {
// Watches for a frame that takes too long, from a second thread that compares the time of the last
// beat with the limit. Beats pass through an atomic, while the context and the stop flag are
// shared under the mutex. The thread starts with the object, and the destructor stops and joins
// it.
std::chrono::steady_clock::rep now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
}  // namespace

FrameWatchdog::FrameWatchdog(double limitSeconds, std::string prefix)
    : limit_(limitSeconds), prefix_(std::move(prefix)), lastBeat_(now()) {
    // Started after lastBeat_ is set, so the first limit counts from construction.
    thread_ = std::thread([this] { watch(); });
}

FrameWatchdog::~FrameWatchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock: the watcher holds it from its test of the flag until it sleeps, so
        // the wake-up cannot fall between the two.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void FrameWatchdog::beat() { lastBeat_.store(now(), std::memory_order_relaxed); }

void FrameWatchdog::setContext(const std::string& context) {
    std::lock_guard<std::mutex> lock(mutex_);
    context_ = context;
}

void FrameWatchdog::watch() {
    using clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // Sleeping releases the mutex, which lets setContext in. With a limit of 2 s, a hang is
        // reported after roughly 2 to 2.25 s.
        wake_.wait_for(lock, std::chrono::milliseconds(250));
        if (stopping_) break;
        const clock::duration since = clock::now().time_since_epoch() - clock::duration(lastBeat_.load());
        if (since < limit_) continue;
        std::fprintf(stderr, "%s: hang: a frame has run %.1f s of wall time, playing: %s\n", prefix_.c_str(),
                     std::chrono::duration<double>(since).count(), context_.c_str());
        // Flushed by hand because _Exit need not write out buffered output.
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(kHangExit);
    }
}
