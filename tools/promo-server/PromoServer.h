// The promotion service over HTTP: the list answers on GET
// "/port/api/appList?type=T&source_id=S" and the icons under "/icons/".
// It runs on a thread of its own, so the game's tests can start one in
// process; the salon-promo-server tool is a thin wrapper.
//
// Design note: an icon path is resolved to a canonical path (symbolic links
// followed) and served only when it still lies inside the picture folder, so
// "..", absolute paths and links pointing out all end as 404.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "PromoCatalogue.h"

namespace httplib {
class Server;
}

class PromoServer {
public:
    PromoServer();
    ~PromoServer();  // stop()
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Picture addresses in answers use this base ("http://cdn.example");
    // empty: the Host the request came to.
    void setPictureBase(const std::string& base) { pictureBase_ = base; }

    // Binds host:port (port 0: any free port) and serves on a thread. False,
    // with the reason, when the port is taken. Without the picture folder
    // it still answers the lists, and every picture is a 404.
    bool start(const PromoCatalogue& catalogue, const std::string& pictureDir, const std::string& host, int port,
               std::string& error);
    void stop();
    int port() const { return port_; }
    std::string url() const;  // "http://host:port"
    size_t requestCount() const { return requests_; }  // every request answered so far

    bool hasPictures() const { return !pictureRoot_.empty(); }
    // Resolves a request path below the picture folder; empty when it is not
    // a regular file inside it (or there is no folder).
    static std::filesystem::path resolveInside(const std::filesystem::path& root, const std::string& relative);

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    PromoCatalogue catalogue_;
    std::filesystem::path pictureRoot_;
    std::string pictureBase_;
    std::string host_;
    int port_ = -1;
    std::atomic<size_t> requests_{0};
};

// Writes the three list answers as DIR/port/api/appList/T.json and copies the
// icons to DIR/icons/, for a static web host. False, with the reason, on any
// missing icon or write error.
bool exportPromoService(const PromoCatalogue& catalogue, const std::string& pictureDir, const std::string& dir,
                        const std::string& pictureBase, int sourceId, std::string& error);
