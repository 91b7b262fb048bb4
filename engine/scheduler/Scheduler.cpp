/*
 * Runs timed callbacks for nodes from one list of timers. schedule appends a timer, update hands
 * the ones that may run to tick, and tick makes the calls that are due. While update is walking
 * the list, removal only sets a flag and the erasing waits until the walk ends, so a callback can
 * change the schedule without shifting the timers.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

#include "engine/actions/Action.h"  // kTimeEpsilon
#include "engine/scene/Node.h"

namespace engine {

void Scheduler::schedule(std::function<void(float)> callback, Node* target, float interval, unsigned repeat,
                         float delay, const std::string& key) {
    if (!callback || !target) return;
    unschedule(key, target);
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.f, interval);
    timer->delay = std::max(0.f, delay);
    timer->repeat = repeat;
    timer->waitingForDelay = delay > 0.f;
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    for (auto& t : timers_)
        if (!t->removed && t->target == target && t->key == key) t->removed = true;
    // Erasing during an update would shift the indexes it walks and could destroy the timer whose
    // callback is making this call.
    if (!updating_)
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->removed; }),
                      timers_.end());
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (auto& t : timers_)
        if (t->target == target) t->removed = true;
    if (!updating_)
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->removed; }),
                      timers_.end());
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    // A timer flagged during an update is still in the list but no longer counts as scheduled.
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& t) { return !t->removed && t->target == target && t->key == key; });
}

bool Scheduler::tick(Timer& t, float dt) {
    t.elapsed += dt;
    auto call = [&](float value) {
        t.target->retain();  // the callback may remove its own node
        auto callback = t.callback;
        callback(value);
        t.target->release();
        ++t.calls;
        // With repeat 2 the first two calls return true and the third returns false, as 3 <= 2
        // fails: three calls in all.
        return t.repeat == REPEAT_FOREVER || t.calls <= t.repeat;
    };
    if (t.waitingForDelay) {
        if (t.elapsed < t.delay - kTimeEpsilon) return true;
        t.waitingForDelay = false;
        const double value = t.elapsed;
        // The overshoot counts towards the first interval. With delay 1, interval 0.5 and elapsed
        // 1.6, the callback gets 1.6, and the 0.6 left makes one more call due in this tick.
        t.elapsed -= t.delay;
        if (!call(static_cast<float>(value))) return false;
        if (t.interval <= 0.0) t.elapsed = 0.0;
        if (t.removed) return true;
    }
    if (t.interval <= 0.0) {
        const double value = t.elapsed;
        t.elapsed = 0.0;
        return call(static_cast<float>(value));
    }
    // A long frame is caught up in several calls: elapsed 0.25 with interval 0.1 gives two, each
    // passed 0.1, and carries 0.05 over. The epsilon lets a sum that rounding left just short
    // still count as due.
    while (t.elapsed >= t.interval - kTimeEpsilon) {
        t.elapsed -= t.interval;
        if (!call(static_cast<float>(t.interval))) return false;
        // The callback may have unscheduled this timer, so the remaining due calls are dropped.
        if (t.removed) return true;
    }
    return true;
}

void Scheduler::update(float dt) {
    updating_ = true;
    const size_t count = timers_.size();  // timers added now start next frame
    for (size_t i = 0; i < count; ++i) {
        // The reference survives a callback that adds timers: the vector may reallocate, but it
        // holds pointers and the Timer itself does not move.
        Timer& t = *timers_[i];
        // A skipped timer gains no elapsed time, so its delay or interval later goes on from where
        // it stood.
        if (t.removed || !t.target->isRunning() || t.target->isPaused()) continue;
        if (!tick(t, dt)) t.removed = true;
    }
    updating_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->removed; }),
                  timers_.end());
}

void Scheduler::removeAll() {
    // Called from a callback, clearing the list would destroy the running timer, so update erases
    // the flagged ones when it finishes.
    if (updating_) {
        for (auto& t : timers_) t->removed = true;
        return;
    }
    timers_.clear();
}

}  // namespace engine
