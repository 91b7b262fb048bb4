/*
 * Collects tasks under a mutex and runs them as one batch outside it.
 */
#include "engine/base/TaskQueue.h"

namespace engine {

void TaskQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

void TaskQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The swap empties the queue under the lock, so running tasks can call post() without
        // deadlocking on mutex_.
        batch.swap(tasks_);
    }
    for (auto& task : batch) task();
}

size_t TaskQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

void TaskQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.clear();
}

}  // namespace engine
