// Per-node timed callbacks. A callback has an interval (0: every frame), a
// delay before its first call, and a repeat count: the number of calls after
// the first, REPEAT_FOREVER for no end. Callbacks of a node that is not on
// stage or is paused stand still. Each (node, key) pair is one callback.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX;

    // Scheduling a key that the node already has replaces it.
    void schedule(std::function<void(float)> callback, Node* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    void unscheduleAllForTarget(const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;

    void update(float dt);
    void removeAll();

private:
    struct Timer {
        Node* target = nullptr;
        std::string key;
        std::function<void(float)> callback;
        double interval = 0.0;
        double delay = 0.0;
        unsigned repeat = 0;
        unsigned calls = 0;
        double elapsed = 0.0;
        bool waitingForDelay = false;
        bool removed = false;
    };
    // Runs due calls; returns false once the timer has made its last call.
    bool tick(Timer& timer, float dt);

    std::vector<std::unique_ptr<Timer>> timers_;
    bool updating_ = false;
};

}  // namespace engine
