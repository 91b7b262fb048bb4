#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

#include "engine/Director.h"
#include "engine/base/Log.h"

namespace engine {
namespace {
constexpr int kIdlePollMs = 1000;  // the worker sleeps this long at most; requests and stop wake it at once

std::once_flag gCurlInit;
}  // namespace

struct HttpClient::Request {
    std::string url;
    std::string tag;
    Callback callback;                        // moved into the completion task; never run on the worker
    std::shared_ptr<Generation> generation;   // only copied on the worker, read on the main thread
    Limits limits;
    CURL* easy = nullptr;
    std::vector<unsigned char> body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Request() {
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {
// Counts bytes as they arrive, so a server that sends no length (or lies
// about it) is stopped at the cap. Returning less than given aborts.
size_t onBodyBytes(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<HttpClient::Request*>(user);
    const size_t bytes = size * count;
    if (r->body.size() + bytes > r->limits.maxBodyBytes) {
        r->tooLarge = true;
        return 0;
    }
    r->body.insert(r->body.end(), data, data + bytes);
    return bytes;
}
}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient* instance = new HttpClient();  // lives for the whole process; shutdown() stops it
    return instance;
}

HttpClient::HttpClient() {
    // curl_global_init is not thread-safe; clients are made on the main thread.
    std::call_once(gCurlInit, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) log("http: curl_global_init failed");
    });
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setLimits(const Limits& limits) {
    if (limits.connectTimeoutMs <= 0 || limits.totalTimeoutMs <= 0 || limits.lowSpeedSeconds <= 0 ||
        limits.lowSpeedBytesPerSecond < 0 || limits.maxRedirects < 0 || limits.maxBodyBytes == 0) {
        log("http: limits out of range; kept the old ones");
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    limits_ = limits;
}

HttpClient::Limits HttpClient::getLimits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limits_;
}

void HttpClient::get(const std::string& url, const std::string& tag, Callback callback) {
    if (url.empty()) {
        log("http: empty URL for request %s; not sent", tag.c_str());
        return;
    }
    auto request = std::make_unique<Request>();
    request->url = url;
    request->tag = tag;
    request->callback = std::move(callback);
    request->generation = generation_;
    ++generation_->pending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        request->limits = limits_;
        queue_.push_back(std::move(request));
    }
    if (!worker_.joinable()) startWorker();
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::startWorker() {
    multi_ = curl_multi_init();
    if (!multi_) {
        log("http: curl_multi_init failed; requests are not sent");
        return;
    }
    worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::shutdown() {
    // Cancel first: a completion already queued on the director sees this
    // flag when it runs and does nothing.
    generation_->cancelled = true;
    generation_ = std::make_shared<Generation>();
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
        worker_.join();
    }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
    // Callbacks may hold engine objects; they are let go here, on the main thread.
    std::vector<std::unique_ptr<Request>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(queue_);
        for (auto& r : leftovers_) dropped.push_back(std::move(r));
        leftovers_.clear();
        stop_ = false;
    }
    dropped.clear();
}

// --- Worker ------------------------------------------------------------------

namespace {
bool configure(HttpClient::Request& r) {
    r.easy = curl_easy_init();
    if (!r.easy) return false;
    CURL* e = r.easy;
    const HttpClient::Limits& l = r.limits;
    bool ok = curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
    // Nothing but the web: no file://, ftp:// or anything else, not even
    // when a server redirects there.
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, l.maxRedirects) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, l.totalTimeoutMs) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, l.lowSpeedBytesPerSecond) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, l.lowSpeedSeconds) == CURLE_OK;
    // Refuses early when the server announces too much; onBodyBytes
    // enforces the cap whatever it announces.
    ok = ok && curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(l.maxBodyBytes)) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;  // no SIGALRM in a threaded program
    ok = ok && curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;  // the cap counts decoded bytes
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBodyBytes) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &r) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.errorText) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PRIVATE, &r) == CURLE_OK;
    return ok;
}

HttpResponse responseFor(HttpClient::Request& r, CURLcode result) {
    HttpResponse response;
    response.tag = r.tag;
    response.url = r.url;
    if (r.easy) curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    if (r.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.error = "body larger than " + std::to_string(r.limits.maxBodyBytes) + " bytes";
    } else if (result != CURLE_OK) {
        response.error = r.errorText[0] ? r.errorText : curl_easy_strerror(result);
    } else if (response.statusCode < 200 || response.statusCode > 299) {
        response.error = "HTTP status " + std::to_string(response.statusCode);
    }
    response.succeeded = response.error.empty();
    // A body that did not arrive whole is no body at all.
    if (result == CURLE_OK) response.body = std::move(r.body);
    return response;
}

void deliver(HttpClient::Request& r, HttpResponse&& response) {
    auto generation = r.generation;
    auto callback = std::move(r.callback);
    Director::getInstance()->post(
        [generation, callback = std::move(callback), response = std::move(response)]() {
            if (generation->cancelled) return;
            --generation->pending;
            if (callback) callback(response);
        });
}
}  // namespace

void HttpClient::workerLoop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Request>> active;
    for (;;) {
        std::vector<std::unique_ptr<Request>> incoming;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) break;
            incoming.swap(queue_);
        }
        for (auto& r : incoming) {
            if (configure(*r) && curl_multi_add_handle(multi, r->easy) == CURLM_OK) {
                active.push_back(std::move(r));
            } else {
                std::strncpy(r->errorText, "could not set up the request", sizeof r->errorText - 1);
                deliver(*r, responseFor(*r, CURLE_FAILED_INIT));
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode result = msg->data.result;
            for (auto it = active.begin(); it != active.end(); ++it) {
                if ((*it)->easy != easy) continue;
                curl_multi_remove_handle(multi, easy);
                deliver(**it, responseFor(**it, result));
                active.erase(it);
                break;
            }
        }
        curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
    }
    for (auto& r : active) curl_multi_remove_handle(multi, r->easy);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& r : active) leftovers_.push_back(std::move(r));
}

}  // namespace engine
