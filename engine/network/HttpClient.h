// Asynchronous HTTP GET through libcurl. One worker thread drives all
// transfers with the curl multi interface; each completion is handed to the
// director's task queue and runs on the main thread at the start of a frame,
// never on the worker.
//
// Design note: every request belongs to a "generation" token that the
// completion task checks on the main thread before calling back. shutdown()
// flips the token first, so nothing queued or in flight calls back after it,
// even if the director's queue still holds the task (or was reset and lost
// it). Only http and https are spoken, also for redirects; bodies are capped
// while they arrive, whatever the headers claim.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct HttpResponse {
    std::string tag;                  // as given to get()
    std::string url;                  // as given to get()
    bool succeeded = false;           // the transfer completed with a 2xx status
    long statusCode = 0;              // 0 when no HTTP response arrived
    std::vector<unsigned char> body;  // the bytes received (also for 4xx/5xx), at most the cap
    std::string error;                // why it failed; "" on success

    std::string bodyAsString() const { return std::string(body.begin(), body.end()); }
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    struct Limits {
        long connectTimeoutMs = 10000;
        long totalTimeoutMs = 30000;
        long lowSpeedBytesPerSecond = 16;  // slower than this for lowSpeedSeconds aborts
        long lowSpeedSeconds = 15;
        long maxRedirects = 3;
        size_t maxBodyBytes = 2 * 1024 * 1024;
    };

    // The client the game uses; its worker starts with the first request.
    static HttpClient* getInstance();

    HttpClient();
    ~HttpClient();  // shutdown()
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Main thread only. Starts a GET; callback runs later on the main thread
    // with the response. An empty URL, or a call after shutdown(), logs and
    // does nothing (no callback).
    void get(const std::string& url, const std::string& tag, Callback callback);

    // Applies to requests started afterwards. Tests shorten the time-outs.
    void setLimits(const Limits& limits);
    Limits getLimits() const;

    // Main thread. Requests started and not yet called back: queued, in
    // flight, or done and waiting for the next frame (a completion that a
    // director reset threw away stays counted until shutdown()).
    size_t getPendingCount() const { return generation_->pending; }

    // Cancels everything in flight or queued, without calling back, and
    // stops the worker. The client can be used again afterwards.
    void shutdown();

    struct Request;  // one transfer; internal to HttpClient.cpp

private:
    struct Generation {
        bool cancelled = false;  // both read and written on the main thread only
        size_t pending = 0;
    };

    void startWorker();
    void workerLoop();

    mutable std::mutex mutex_;                      // guards queue_, stop_ and limits_
    std::vector<std::unique_ptr<Request>> queue_;   // handed from main thread to worker
    std::vector<std::unique_ptr<Request>> leftovers_;  // in flight at stop; freed on the main thread
    bool stop_ = false;
    Limits limits_;
    std::thread worker_;
    void* multi_ = nullptr;                         // CURLM*, owned by the worker while it runs
    std::shared_ptr<Generation> generation_ = std::make_shared<Generation>();
};

}  // namespace engine
