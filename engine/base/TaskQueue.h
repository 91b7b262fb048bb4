// A queue of tasks for the main thread. post() may be called from any thread;
// drain() runs on the main thread, once a frame, in posting order.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class TaskQueue {
public:
    void post(std::function<void()> task);
    // Runs the tasks queued so far; tasks they post wait for the next drain.
    void drain();
    size_t pending() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
