/*
 * Runs queued jobs on threads that the first post() starts. A thread remembers the generation it
 * was started in, so stop() can retire one set while a later post() starts another.
 */
#include "engine/base/WorkerPool.h"

#include <algorithm>

namespace engine {

WorkerPool::WorkerPool(int threads) : threadCount_(std::clamp(threads, 1, 8)) {}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::post(std::function<void()> job) {
    if (!job) return;
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    if (threads_.empty()) {
        const unsigned generation = generation_;
        for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this, generation] { run(generation); });
    }
    wake_.notify_one();
}

void WorkerPool::stop() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;  // the running threads finish their job and leave
        jobs_.clear();
        // Taken out under the lock so that the joins below run without it; a leaving thread needs
        // the mutex to see the new generation.
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& t : threads) t.join();
}

size_t WorkerPool::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

void WorkerPool::run(unsigned generation) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return generation != generation_ || !jobs_.empty(); });
            // Tested before the queue is touched, so a retired thread leaves even when newer jobs
            // are waiting.
            if (generation != generation_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace engine
