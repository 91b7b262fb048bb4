// A few threads that run jobs off the main thread, first posted first run.
// Jobs must not touch Refs, nodes or any main-thread service; they hand
// their results back through Director::post or a queue of their own.
// Design note: the threads start with the first job, not with the pool, so a
// pool that is never used costs nothing; stop() joins them, and a later post
// starts them again.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // 1..8 threads; other counts are clamped.
    explicit WorkerPool(int threads);
    ~WorkerPool();  // stop()
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Thread-safe. The job runs on one of the pool's threads.
    void post(std::function<void()> job);
    // Drops the jobs not started, waits for the running ones and joins the
    // threads. Never from inside a job.
    void stop();
    int getThreadCount() const { return threadCount_; }
    size_t pending() const;  // jobs waiting for a thread

private:
    void run(unsigned generation);

    const int threadCount_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    unsigned generation_ = 0;  // bumped by stop(); threads of an older one leave
};

}  // namespace engine
