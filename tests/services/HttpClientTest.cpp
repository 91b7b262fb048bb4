// The HTTP client against a real server on 127.0.0.1 that each test starts
// on a free port. Frames are pumped with the director until the callbacks
// have run, with a bounded wait.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "LoopbackServer.h"
#include "ServicesTestSupport.h"
#include "Waiting.h"
#include "engine/Director.h"
#include "engine/network/HttpClient.h"

using engine::Director;
using engine::HttpClient;
using engine::HttpResponse;

namespace {

// Equals 2097152, the figure in the expected error texts. The tests never set a size limit, so
// this has to match the client's default; if that changes, the routes and the texts must follow.
constexpr size_t kCap = 2 * 1024 * 1024;
// Written to a local file that no response may contain. Finding it in a body would mean that the
// client had followed a file URL.
constexpr const char* kSecret = "secret-file-content-7f3a";

// A tiny web server on a free port of 127.0.0.1, on its own thread.
class TestServer {
public:
    // Registers all the routes before the server starts. Handlers that wait or stream capture this
    // to watch stopping_, so the object must stay where it is while the server runs.
    explicit TestServer(const std::string& secretFile) {
        httplib::Server& routes = loopback_.server();
        routes.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        routes.Get("/exact-cap", [](const httplib::Request&, httplib::Response& res) {
            // Exactly at the limit and so still accepted, while the next route goes over it by a
            // single byte.
            res.set_content(std::string(kCap, 'x'), "application/octet-stream");
        });
        // Announces its length: refused from the header already.
        routes.Get("/big-declared", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kCap + 1, 'x'), "application/octet-stream");
        });
        // Sends no length at all: only counting the bytes stops it.
        routes.Get("/big-chunked", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
                // The provider is called again and again with the number of bytes sent so far.
                // Stopping at 6 MiB keeps the handler finite even if the client never hangs up.
                if (offset >= 3 * kCap || stopping_) {
                    sink.done();
                    return true;
                }
                // Chunks of 64 KiB reach the 2 MiB limit exactly after 32 of them, so the 33rd is
                // the one that goes over. A failed write then ends the transfer from the server's
                // side.
                const std::string chunk(64 * 1024, 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Headers at once, then silence.
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                // Five seconds is longer than the one-second timeout the test gives this request,
                // but bounded, and cut short when the server stops.
                idle(std::chrono::seconds(5));
                sink.done();
                return true;
            });
        });
        // One byte every 100 ms: alive, but far too slow.
        routes.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                // Ends by itself after 101 bytes, which takes about ten seconds at this pace.
                if (offset > 100 || stopping_) {
                    sink.done();
                    return true;
                }
                idle(std::chrono::milliseconds(100));
                return sink.write("t", 1);
            });
        });
        // The path is captured by value, because the handler runs long after the constructor's
        // parameter is gone.
        routes.Get("/to-file", [secretFile](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file://" + secretFile);
        });
        // /hop/N redirects N times before it arrives.
        routes.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The route's pattern admits only digits, so the conversion meets no other text.
            // /hop/3 goes through 2 and 1 to 0, which makes three redirects.
            const int n = std::stoi(req.matches[1]);
            if (n == 0) {
                res.set_content("arrived", "text/plain");
            } else {
                res.set_redirect("/hop/" + std::to_string(n - 1));
            }
        });
        loopback_.start();
    }
    ~TestServer() {
        // Must come before stop(): handlers that are idling or streaming watch this flag, and
        // without it stopping could have to wait for them to run their full time.
        stopping_ = true;
        loopback_.stop();
    }
    bool ready() const { return loopback_.running(); }
    std::string url(const std::string& path) const { return loopback_.url(path); }
    int port() const { return loopback_.port(); }

private:
    // Sleeps in steps of 10 ms instead of once, so that a stopping server is noticed quickly. The
    // steady clock keeps the wait independent of changes to the system time.
    template <class Duration>
    void idle(Duration d) {
        const auto end = std::chrono::steady_clock::now() + d;
        while (!stopping_ && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Atomic because the test thread sets it while server threads read it. It is declared before
    // loopback_ and so destroyed after it, which keeps it valid for handlers until the server
    // object is gone.
    std::atomic<bool> stopping_{false};
    testsupport::LoopbackServer loopback_;
};

using testsupport::stepFramesUntil;

// Waits, without stepping frames, until the worker has posted something.
bool waitForPostedCompletion() {
    // Only looks at the director's queue and runs nothing, so a completion can be seen waiting
    // before any frame has delivered it.
    return testsupport::waitUntil([] { return Director::getInstance()->getTaskQueue().pending() > 0; });
}

// Each test gets its own server, client and result maps. Callbacks write into the maps while
// frames are stepped on the test's thread, so the maps need no lock.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        // A proxy configured on the machine could otherwise catch requests meant for the local
        // server.
        for (const char* var : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(var);
        std::ofstream(dir.file("secret.txt")) << kSecret;
        server = std::make_unique<TestServer>(dir.file("secret.txt"));
        ASSERT_TRUE(server->ready());
        setTotalTimeout(10000);
    }
    void TearDown() override {
        // The client goes first, so no request is still talking to the server when that is
        // destroyed, and no callback can reach the result maps, which are destroyed before the
        // client.
        client.shutdown();
        server.reset();
        Director::getInstance()->reset();
    }

    void setTotalTimeout(long ms) {
        // Starts from default limits each time, so a call also undoes whatever an earlier
        // setLimits changed.
        HttpClient::Limits limits;
        limits.connectTimeoutMs = 2000;
        limits.totalTimeoutMs = ms;
        client.setLimits(limits);
    }

    // Sends a GET whose response (and calling thread) lands in `results`.
    void request(const std::string& url, const std::string& tag) {
        client.get(url, tag, [this](const HttpResponse& r) {
            // Results are keyed by tag, so tags must be unique within a test. A repeated tag would
            // overwrite the earlier response and leave waits that count the results short.
            results[r.tag] = r;
            threads[r.tag] = std::this_thread::get_id();
        });
    }

    servicestest::ScratchDir dir;
    std::unique_ptr<TestServer> server;
    HttpClient client;
    std::map<std::string, HttpResponse> results;
    std::map<std::string, std::thread::id> threads;
};

TEST_F(HttpClientTest, ResponsesReportTheOutcomeOfEachKindOfRequest) {
    struct Case {
        const char* tag;
        std::string url;
        bool succeeded;
        // Cases that fail partway use -1, since whether a status had arrived by then is not part
        // of what is tested.
        long status;       // -1: not checked
        std::string body;  // "" with bodySize 0: empty
        size_t bodySize;
        // A fragment the error must contain. Some leave out the first letter, as in "imed out", to
        // match either capitalisation. An empty fragment is found in any text, so those cases
        // check only whether there is an error.
        const char* errorHas;
    };
    // Nothing listens on this port, so the connection itself fails and the status stays 0.
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()) + "/hello";
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(server->port()) + "/";
    const Case cases[] = {
        {"ok", server->url("/hello"), true, 200, "hello", 5, ""},
        {"404", server->url("/missing"), false, 404, "nothing here", 12, "404"},
        {"closed port", closed, false, 0, "", 0, ""},
        {"slow server", server->url("/slow"), false, -1, "", 0, "imed out"},
        {"exactly the cap", server->url("/exact-cap"), true, 200, "", kCap, ""},
        {"declared too big", server->url("/big-declared"), false, -1, "", 0, "body larger than 2097152"},
        {"streamed too big", server->url("/big-chunked"), false, -1, "", 0, "body larger than 2097152"},
        {"redirect to file", server->url("/to-file"), false, -1, "", 0, "\"file\""},
        {"file url", "file://" + dir.file("secret.txt"), false, 0, "", 0, "\"file\""},
        {"ftp url", ftp, false, 0, "", 0, "\"ftp\""},
        {"malformed url", "http://[::1", false, 0, "", 0, ""},
        {"three redirects", server->url("/hop/3"), true, 200, "arrived", 7, ""},
        {"four redirects", server->url("/hop/4"), false, -1, "", 0, "edirect"},
    };
    // All at once: they share the one worker. The slow server fails in a
    // second, not in thirty.
    for (const Case& c : cases) {
        // Limits are set just before each request although all of them run together, so the test
        // relies on each request keeping the limits in force when it was made. With ten seconds
        // the slow response would end by itself after five and never time out.
        setTotalTimeout(std::string(c.tag) == "slow server" ? 1000 : 10000);
        request(c.url, c.tag);
    }
    ASSERT_TRUE(stepFramesUntil([&] { return results.size() == std::size(cases); }));
    EXPECT_EQ(client.getPendingCount(), 0u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const HttpResponse& r = results[c.tag];
        EXPECT_EQ(r.tag, c.tag);
        EXPECT_EQ(r.url, c.url);
        EXPECT_EQ(r.succeeded, c.succeeded);
        if (c.status >= 0) {
            EXPECT_EQ(r.statusCode, c.status);
        }
        // A body that was cut off must be dropped entirely: the oversized and timed-out cases
        // expect 0 bytes, not the part that had arrived.
        EXPECT_EQ(r.body.size(), c.bodySize);
        // The exact-cap case has no text here but does have a size, so its two megabytes are
        // checked by length alone.
        if (!c.body.empty()) {
            EXPECT_EQ(r.bodyAsString(), c.body);
        }
        // There is an error text exactly when the request failed. A 404 counts as failed but still
        // delivers its body.
        EXPECT_EQ(r.error.empty(), c.succeeded) << r.error;
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
        EXPECT_EQ(r.bodyAsString().find(kSecret), std::string::npos);
    }
}

TEST_F(HttpClientTest, LowSpeedTransferIsAborted) {
    HttpClient::Limits limits;
    // Far longer than the ten seconds or so the trickle lasts, so the total timeout cannot be what
    // ends it. Left alone, the transfer would succeed, which makes the failure below the work of
    // the speed limit.
    limits.totalTimeoutMs = 60000;
    // The route sends about 10 bytes per second, a hundredth of this, and one second below the
    // limit is enough to give up.
    limits.lowSpeedBytesPerSecond = 1000;
    limits.lowSpeedSeconds = 1;
    client.setLimits(limits);
    request(server->url("/trickle"), "trickle");
    ASSERT_TRUE(stepFramesUntil([&] { return results.count("trickle") == 1; }));
    EXPECT_FALSE(results["trickle"].succeeded);
    EXPECT_TRUE(results["trickle"].body.empty());
}

TEST_F(HttpClientTest, CompletionsRunOnlyOnTheMainThreadDuringAFrame) {
    const std::thread::id mainThread = std::this_thread::get_id();
    // The promotion feed asks again from inside a callback.
    client.get(server->url("/missing"), "first", [&](const HttpResponse& r) {
        results[r.tag] = r;
        threads[r.tag] = std::this_thread::get_id();
        // Starts a new request while the client is still delivering the first, so get() has to
        // work from inside a completion.
        request(server->url("/hello"), "again");
    });
    ASSERT_TRUE(waitForPostedCompletion());
    EXPECT_TRUE(results.empty());  // done on the worker, but not called back outside a frame

    // The second result can come only from the nested request, so a size of two shows that both
    // callbacks ran.
    ASSERT_TRUE(stepFramesUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(threads["first"], mainThread);
    EXPECT_EQ(threads["again"], mainThread);
    EXPECT_TRUE(results["again"].succeeded);
}

TEST_F(HttpClientTest, ShutdownCancelsWithoutCallingBackAndTheClientWorksAgain) {
    request(server->url("/slow"), "in flight");
    request(server->url("/hello"), "finished");
    ASSERT_TRUE(waitForPostedCompletion());  // "finished" waits for the next frame
    // A request stays pending until its callback has run, so the finished one still counts beside
    // the one in flight.
    EXPECT_EQ(client.getPendingCount(), 2u);

    client.shutdown();
    EXPECT_EQ(client.getPendingCount(), 0u);
    // Gives a late or leftover completion thirty frames to show up. One that did would write into
    // results.
    for (int i = 0; i < 30; ++i) Director::getInstance()->stepFrame();
    EXPECT_TRUE(results.empty());

    // Shutdown is not final: the next request has to bring the client back to work without any
    // extra call.
    request(server->url("/hello"), "after");
    ASSERT_TRUE(stepFramesUntil([&] { return results.count("after") == 1; }));
    EXPECT_TRUE(results["after"].succeeded);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(HttpClientTest, DirectorResetDropsCompletionsSafely) {
    request(server->url("/hello"), "dropped");
    request(server->url("/slow"), "in flight");
    ASSERT_TRUE(waitForPostedCompletion());
    // The reset comes before the client's shutdown, so the posted completion vanishes from the
    // queue while the client still has requests open. The shutdown must cope with that and not
    // wait for a callback that will never run.
    Director::getInstance()->reset();
    client.shutdown();
    for (int i = 0; i < 10; ++i) Director::getInstance()->stepFrame();
    EXPECT_TRUE(results.empty());
}

TEST_F(HttpClientTest, EmptyUrlIsRefusedWithALogLine) {
    servicestest::LogCapture log;
    request("", "nothing");
    // Checked before any frame is stepped: the request is refused within the call itself and never
    // becomes pending. The frames below then confirm that no callback follows.
    EXPECT_EQ(client.getPendingCount(), 0u);
    for (int i = 0; i < 5; ++i) Director::getInstance()->stepFrame();
    EXPECT_TRUE(results.empty());
    // With an empty address the tag is the only thing that identifies the request, so the log line
    // has to carry it.
    EXPECT_EQ(log.count("nothing"), 1u);
}

}  // namespace
