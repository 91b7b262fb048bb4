// salon-promo-server: the promotion service the game's feed talks to, or,
// with --export, the same answers written out for a static web host.
//
//   salon-promo-server [--port N] [--host ADDR] [--catalogue FILE] [--pictures DIR]
//   salon-promo-server --export DIR [--base URL] [--catalogue FILE] [--pictures DIR]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "PromoServer.h"

#ifndef SALON_PROMO_CATALOGUE
// Used unless the build defines its own path; being relative, it is looked up from the working
// directory.
#define SALON_PROMO_CATALOGUE "assets/promo/catalogue.json"
#endif
#ifndef SALON_PROMO_PICTURES
#define SALON_PROMO_PICTURES "assets/promo/icons"
#endif

namespace {
// A signal handler may portably do little more than write a flag of this type, so the shutdown
// itself is done in main.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

// Returns 2, so a wrong command line can be told from a failure at run time, which exits with 1.
int usage() {
    std::fprintf(stderr,
                 "usage: salon-promo-server [--port N] [--host ADDR] [--catalogue FILE] [--pictures DIR]\n"
                 "       salon-promo-server --export DIR [--base URL] [--catalogue FILE] [--pictures DIR]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string catalogueFile = SALON_PROMO_CATALOGUE;
    std::string pictures = SALON_PROMO_PICTURES;
    std::string exportDir;
    std::string base;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value matches no branch below and ends in the usage
        // text.
        const bool hasValue = i + 1 < argc;
        if (a == "--port" && hasValue) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            // Trailing characters are refused, so "80x" is an error and not port 80. Zero is
            // allowed and lets the system pick a free port.
            if (*end != '\0' || p < 0 || p > 65535) return usage();
            port = static_cast<int>(p);
        } else if (a == "--host" && hasValue) {
            host = argv[++i];
        } else if (a == "--catalogue" && hasValue) {
            catalogueFile = argv[++i];
        } else if (a == "--pictures" && hasValue) {
            pictures = argv[++i];
        } else if (a == "--export" && hasValue) {
            exportDir = argv[++i];
        } else if (a == "--base" && hasValue) {
            base = argv[++i];
        } else {
            return usage();
        }
    }

    PromoCatalogue catalogue;
    std::string error;
    if (!catalogue.loadFile(catalogueFile, error)) {
        std::fprintf(stderr, "salon-promo-server: %s\n", error.c_str());
        return 1;
    }

    if (!exportDir.empty()) {
        if (base.empty()) base = "http://127.0.0.1:" + std::to_string(port);
        if (!exportPromoService(catalogue, pictures, exportDir, base, 3, error)) {
            std::fprintf(stderr, "salon-promo-server: %s\n", error.c_str());
            return 1;
        }
        std::printf("wrote %s/port/api/appList/{1,2,5}.json and %s/icons/\n", exportDir.c_str(), exportDir.c_str());
        return 0;
    }

    PromoServer server;
    // Left unset without --base, so picture addresses follow the Host of each request.
    if (!base.empty()) server.setPictureBase(base);
    if (!server.start(catalogue, pictures, host, port, error)) {
        std::fprintf(stderr, "salon-promo-server: %s\n", error.c_str());
        return 1;
    }
    if (!server.hasPictures())
        std::fprintf(stderr, "salon-promo-server: no picture folder %s; answering lists only\n", pictures.c_str());
    // Printed after start, so the address shows the port really bound, also for --port 0.
    std::printf("salon-promo-server: listening on %s\n", server.url().c_str());
    // Output to a pipe or file is usually held in a buffer, and the loop below would keep this
    // line there until exit.
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached within about 100 ms of a signal, the length of one sleep in the loop, plus the time
    // to join the thread.
    server.stop();
    return 0;
}
