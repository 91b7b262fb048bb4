// A promotion service that misbehaves as a test scripts it: its list answers
// ("/port/api/appList") and its pictures ("/pic/...") each come from a
// handler, on a loopback server; it counts the requests of each kind.
#pragma once

#include <httplib.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "LoopbackServer.h"
#include "ScratchDir.h"
#include "engine/network/HttpClient.h"
#include "engine/render/Image.h"

namespace testsupport {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// A server whose list and picture answers each test scripts.
class HostileServer {
public:
    HostileServer(Handler lists, Handler pictures) : lists_(std::move(lists)), pictures_(std::move(pictures)) {
        httplib::Server& routes = loopback_.server();
        routes.Get("/port/api/appList", [this](const httplib::Request& q, httplib::Response& r) {
            ++listRequests;
            lists_(q, r);
        });
        routes.Get(R"(/pic/(.*))", [this](const httplib::Request& q, httplib::Response& r) {
            ++pictureRequests;
            pictures_(q, r);
        });
        loopback_.start();
    }
    ~HostileServer() {
        engine::HttpClient::getInstance()->shutdown();  // its kept-alive connections would hold stop() for seconds
        loopback_.stop();
    }
    std::string url() const { return loopback_.url(); }

    std::atomic<int> listRequests{0};
    std::atomic<int> pictureRequests{0};

private:
    Handler lists_;
    Handler pictures_;
    LoopbackServer loopback_;
};

// The bytes of a picture as a PNG file, for a picture answer.
inline std::string pngBytesOf(const engine::Image& image) {
    ScratchDir dir;
    if (!image.saveToPNG(dir.path() + "/p.png")) return std::string();
    std::ifstream in(dir.path() + "/p.png", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
