/*
 * Serves a catalogue's list answers and its icons over HTTP, or writes the same answers and icons
 * to a folder. start copies the catalogue, resolves the picture folder, registers the handlers and
 * binds the port before it hands the listening loop to thread_. The handlers read the members
 * without a lock, so the picture base has to be set before start, and start and stop belong to one
 * controlling thread. Only the request counter is atomic, as it changes while the server runs.
 */
#include "PromoServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* contentTypeOf(const fs::path& file) {
    std::string ext = file.extension().string();
    // Goes through unsigned char because tolower is undefined for negative values, which a plain
    // char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".svg") return "image/svg+xml";
    return "application/octet-stream";
}

// A whole decimal number in int range, nothing else.
bool parseInt(const std::string& text, int& out) {
    // Nine digits reach at most 999999999, which fits an int, so atoi below cannot overflow.
    // Longer texts are refused even if they only have leading zeros, and so is a sign.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::atoi(text.c_str());
    return true;
}

// The message is put into the JSON unescaped, so callers must pass text without quotes or
// backslashes.
void sendError(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content("{\"code\":" + std::to_string(status) + ",\"msg\":\"" + message + "\"}", "application/json");
}

}  // namespace

PromoServer::PromoServer() = default;

// Destroying a std::thread that is still joinable ends the program, so the thread is joined first.
PromoServer::~PromoServer() { stop(); }

// Expects root in canonical form, as start stores it, since the result is compared with it name by
// name. An empty path means "refuse" for every kind of failure.
fs::path PromoServer::resolveInside(const fs::path& root, const std::string& relative) {
    if (root.empty() || relative.empty() || relative[0] == '/' || relative.find('\0') != std::string::npos) return {};
    std::error_code ec;
    // Resolves ".." and links before the comparison, and also accepts names that don't exist. With
    // root /srv/icons, "../a.png" becomes /srv/a.png and fails at the component "icons".
    const fs::path wanted = fs::weakly_canonical(root / fs::path(relative).relative_path(), ec);
    if (ec) return {};
    // Component by component, so "/icons2" is not taken for inside "/icons".
    auto r = root.begin();
    auto w = wanted.begin();
    for (; r != root.end(); ++r, ++w)
        if (w == wanted.end() || *r != *w) return {};
    if (w == wanted.end()) return {};  // the folder itself
    if (!fs::is_regular_file(wanted, ec) || ec) return {};
    return wanted;
}

bool PromoServer::start(const PromoCatalogue& catalogue, const std::string& pictureDir, const std::string& host,
                        int port, std::string& error) {
    // A second start replaces the first server; its thread must be gone before the members its
    // handlers read are changed.
    stop();
    std::error_code ec;
    pictureRoot_ = fs::canonical(pictureDir, ec);
    if (ec || !fs::is_directory(pictureRoot_)) pictureRoot_.clear();  // lists only; every picture is a 404
    catalogue_ = catalogue;
    host_ = host;
    server_ = std::make_unique<httplib::Server>();

    server_->Get("/port/api/appList", [this](const httplib::Request& req, httplib::Response& res) {
        ++requests_;
        int type = 0;
        int sourceId = 0;
        // A missing parameter reads as empty text, which parseInt refuses, so it gets the same 400
        // as a wrong one.
        if (!parseInt(req.get_param_value("type"), type) || !PromoCatalogue::isListType(type)) {
            sendError(res, 400, "type must be 1, 2 or 5");
            return;
        }
        if (!parseInt(req.get_param_value("source_id"), sourceId)) {
            sendError(res, 400, "source_id must be a number");
            return;
        }
        // A base that was set wins, then the Host header, so the client gets addresses it can
        // reach; our own address is the last resort.
        std::string base = pictureBase_;
        if (base.empty()) {
            const std::string hostHeader = req.get_header_value("Host");
            base = "http://" + (hostHeader.empty() ? host_ + ":" + std::to_string(port_) : hostHeader);
        }
        res.set_content(catalogue_.answer(type, sourceId, base), "application/json");
    });

    server_->Get(R"(/icons/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        ++requests_;
        const fs::path file = resolveInside(pictureRoot_, req.matches[1].str());
        if (file.empty()) {
            sendError(res, 404, "no such picture");
            return;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        res.set_content(bytes.str(), contentTypeOf(file));
    });

    // Gives unmatched paths a JSON body too. Answers made by sendError already have a body and
    // pass through unchanged.
    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.status == 404 && res.body.empty()) sendError(res, 404, "not found");
    });

    // Binding happens here and not on the thread, so a taken port is reported to the caller and
    // the number picked for port 0 is known before any answer needs it.
    port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        server_.reset();
        port_ = -1;
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits up to about a second for the loop to come up, so that a caller who connects or stops
    // right after start meets a running server.
    for (int i = 0; i < 1000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters: stopping makes the listening call return, the join waits for that, and only
// then may the server the thread uses be destroyed. Calling it twice or before start does no harm.
void PromoServer::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    port_ = -1;
}

std::string PromoServer::url() const { return "http://" + host_ + ":" + std::to_string(port_); }

bool exportPromoService(const PromoCatalogue& catalogue, const std::string& pictureDir, const std::string& dir,
                        const std::string& pictureBase, int sourceId, std::string& error) {
    std::error_code ec;
    const fs::path out(dir);
    fs::create_directories(out / "port/api/appList", ec);
    fs::create_directories(out / "icons", ec);
    if (ec) {
        error = "cannot create " + dir;
        return false;
    }
    for (int type : {PromoCatalogue::kExit, PromoCatalogue::kNew, PromoCatalogue::kHot}) {
        const fs::path file = out / "port/api/appList" / (std::to_string(type) + ".json");
        std::ofstream o(file, std::ios::binary);
        o << catalogue.answer(type, sourceId, pictureBase);
        if (!o) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    // Each icon comes once, and overwriting lets an export run again over an older one. The first
    // failed copy ends the export, leaving the files written so far.
    for (const std::string& icon : catalogue.iconNames()) {
        const fs::path from = fs::path(pictureDir) / (icon + ".png");
        fs::copy_file(from, out / "icons" / (icon + ".png"), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy " + from.string();
            return false;
        }
    }
    return true;
}
