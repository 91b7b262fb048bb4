// The promotion feed against a heavy service, headless on a 1080 x 2400
// window (run it from a Release build): every list answers 60 apps, each with
// a 1024 x 1024 icon. The game plays the home page while the feed loads, then
// the back key's exit dialog, then the app page the dialog's "more apps"
// opens. Frames run at 60 a second of real time, each drawn. Prints the
// resident memory before the feed starts and its peak while playing (sampled
// after every frame), and the slowest frame (step, draw and present) of each
// part. Targets: at most +64 MB over the
// start, no frame past 50 ms.
#include <stdlib.h>  // mkdtemp
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "PromoCatalogue.h"
#include "PromoServer.h"
#include "app/TikoApp.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "play/ScriptRunner.h"
#include "play/TestHost.h"
#include "promo/AppManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string tempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "salon-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// 60 apps a list, all with the one big icon.
std::string catalogueText() {
    std::string text = R"({"lists": {)";
    const char* lists[] = {"exit", "new", "hot"};
    for (int l = 0; l < 3; ++l) {
        text += std::string(l ? "," : "") + "\"" + lists[l] + "\": [";
        for (int i = 0; i < 60; ++i) {
            const std::string name = std::string(lists[l]) + " app " + std::to_string(i);
            text += std::string(i ? "," : "") + "{\"id\": " + std::to_string(l * 100 + i) + ", \"name\": \"" + name +
                    "\", \"link\": \"https://play.example/store?id=com.example." + lists[l] + std::to_string(i) +
                    "\", \"icon\": \"big\"}";
        }
        text += "]";
    }
    return text + "}}";
}

bool writeIcon(const std::string& dir, int side) {
    engine::Image image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, engine::Color4B(uint8_t(x), uint8_t(y), uint8_t((x / 64 + y / 64) * 16), 255));
    return image.saveToPNG(dir + "/big.png");
}

struct Part {
    const char* name;
    double slowestMs = 0.0;
    double totalMs = 0.0;
    long frames = 0;
    double peakMiB = 0.0;  // resident, sampled after every frame
};

// Plays `seconds` of real time at 60 frames a second, timing every frame.
void play(Part& part, double seconds) {
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = Clock::now();
    while (Clock::now() < end) {
        std::this_thread::sleep_until(next);
        next += frame;
        const auto begin = Clock::now();
        TikoApp::stepFrame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        part.slowestMs = std::max(part.slowestMs, ms);
        part.totalMs += ms;
        ++part.frames;
        part.peakMiB = std::max(part.peakMiB, residentMiB());
    }
}

size_t picturesIn() {
    AppManager* feed = AppManager::getInstance();
    size_t n = 0;
    for (const auto* list : {&feed->tuiChuApps, &feed->xinApps, &feed->huoBaoApps})
        for (const APP_TYPE& app : *list) n += app.picture ? 1 : 0;
    return n;
}

}  // namespace

// Usage: promo_feed_bench [SIDE] [--no-draw]: the icons' side, 1024 unless
// given (a small side shows what the pages themselves cost, for comparison);
// --no-draw steps the frames without a view, leaving the software GL
// driver's own memory (which grows with the machine's load) out of the figures.
int main(int argc, char** argv) {
    int side = 1024;
    bool draw = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--no-draw") draw = false;
        else side = std::max(1, std::min(1024, std::atoi(argv[i])));
    }
    engine::setLogSink([](const std::string&) {});
    const std::string data = tempDir();
    const std::string icons = tempDir();
    if (!writeIcon(icons, side)) {
        std::fprintf(stderr, "promo_feed_bench: cannot write the icon\n");
        return 1;
    }
    PromoCatalogue catalogue;
    PromoServer server;
    std::string error;
    if (!catalogue.loadText(catalogueText(), error) || !server.start(catalogue, icons, "127.0.0.1", 0, error)) {
        std::fprintf(stderr, "promo_feed_bench: %s\n", error.c_str());
        return 1;
    }

    TestHost host;
    TikoApp::Config config;
    config.width = 1080;
    config.height = 2400;
    config.safeTop = 80;
    config.assetRoot = SALON_ASSET_TREE;
    config.dataDir = data;
    config.host = &host;
    config.view = draw ? TikoApp::View::Headless : TikoApp::View::None;
    config.seeded = true;
    config.promoUrl = server.url();
    if (!TikoApp::open(config)) {
        std::fprintf(stderr, "promo_feed_bench: no headless view\n");
        return 1;
    }
    TikoApp::start();
    ScriptRunner runner;
    // Consent on a fresh store, the logo, then the home page.
    if (!runner.runText("wait 0.6\ntap @di/agree\nwait 0.4\nhost splash-close\nwait 3.6\n", &error))
        std::printf("promo feed: no home page: %s\n", error.c_str());
    Part warm{"home page before the feed"};
    play(warm, 1.0);
    const double before = residentMiB();
    const double peakBefore = peakResidentMiB();

    Part home{"home page, feed loading"}, dialog{"exit dialog"}, page{"app page"};
    runner.runText("host app-list \"com.example.installed\"\n");  // the host reports its apps: the feed starts
    play(home, 8.0);
    const size_t atHome = picturesIn();
    runner.runText("back\n");
    play(dialog, 4.0);
    if (!ScriptRunner::find("tuichu_view")) std::printf("promo feed: the back key opened no exit dialog\n");
    if (!runner.runText("tap @tuichu_view/tuichu_shu/more_apps\n", &error))
        std::printf("promo feed: no app page: %s\n", error.c_str());
    play(page, 4.0);
    if (!ScriptRunner::find("app_view")) std::printf("promo feed: the app page did not open\n");

    const double peak = std::max({home.peakMiB, dialog.peakMiB, page.peakMiB});
    std::printf("promo feed: 3 lists of 60 apps, %d x %d icons, %s; %zu icons in after the home page, %zu in the end\n",
                side, side, draw ? "every frame drawn" : "frames not drawn", atHome, picturesIn());
    std::printf("promo feed: resident %.1f MiB before the feed (start-up peaked at %.1f MiB); peak while playing "
                "%.1f MiB (+%.1f MiB; target <= +64 MB); the process's peak %.1f MiB\n",
                before, peakBefore, peak, peak - before, peakResidentMiB());
    std::printf("promo feed: downloaded pictures peaked at %.1f MiB of pixels in the texture cache\n",
                double(engine::TextureCache::getInstance().getPeakDownloadedBytes()) / (1024.0 * 1024.0));
    for (const Part* part : {&warm, &home, &dialog, &page})
        std::printf("promo feed: %-26s %4ld frames, slowest %.2f ms, mean %.2f ms (target <= 50 ms), resident peak %.1f MiB\n",
                    part->name, part->frames, part->slowestMs, part->frames ? part->totalMs / double(part->frames) : 0.0,
                    part->peakMiB);
    TikoApp::shutdown();
    server.stop();
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(icons);
    return 0;
}
