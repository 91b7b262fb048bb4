// A small web server for tests, on a free port of 127.0.0.1 and serving on a
// thread of its own; and a port there that nobody listens on. Routes are set
// on server() before start(); the server stops (and its thread is joined) at
// stop() or when it goes, so a failed assertion leaves no thread behind.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "Waiting.h"

namespace testsupport {

class LoopbackServer {
public:
    LoopbackServer() = default;
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer() { stop(); }

    httplib::Server& server() { return server_; }

    // Binds a free port and serves; true once it is running (bounded wait).
    bool start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        return waitUntil([this] { return server_.is_running(); }, 2.0);
    }
    void stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    bool running() const { return port_ > 0 && server_.is_running(); }
    int port() const { return port_; }
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

// A port of 127.0.0.1 that nobody listens on (for now); -1 when none could be had.
inline int closedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

}  // namespace testsupport
