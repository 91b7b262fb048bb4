// The show page's picture saved at 1080 x 2400, frames paced at 60 per second
// of wall clock so the writer thread runs beside them as in play. Each round
// presses "save" (the pop-up takes the picture), then "photo" (the pixels are
// read back on the main thread and encoded and written on the worker), and
// waits for the host's notice; then "close". Every frame is stepped and drawn
// with the headless renderer; the figures are each frame's wall time, split
// by phase: before the presses, the "save" frame, the "photo" frame, and the
// frames while the file is written. --reps N sets the rounds; --keep DIR
// keeps the pictures.
#include <time.h>  // clock_gettime: the main thread's own CPU time

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameBench.h"
#include "bridge/HostBridge.h"
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "play/TestHost.h"
#include "stages/show/PrintScreenManager.h"

using namespace engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Phase {
    const char* name;
    std::vector<double> ms;   // wall time
    std::vector<double> cpu;  // the main thread's own CPU time
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The first node named name in root's tree, depth first; null when none.
Node* findNamed(Node* root, const char* name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren())
        if (Node* found = findNamed(child, name)) return found;
    return nullptr;
}

// The centre of the shown node named name in root's tree, in the window; false when there is none.
bool centreOf(const char* name, Node* root, Vec2* at) {
    Node* node = findNamed(root, name);
    if (!node || !node->isVisible() || !node->getParent()) return false;
    const Size s = node->getContentSize();
    *at = node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    return true;
}

Node* topPopUp() {
    const auto& children = TikoUiLayer::getInstance()->getChildren();
    return children.empty() ? nullptr : children.back();
}

}  // namespace

int main(int argc, char** argv) {
    int reps = 5;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--reps") && i + 1 < argc) reps = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--keep") && i + 1 < argc) keep = argv[++i];
    }
    setLogSink([](const std::string&) {});
    const int w = 1080, h = 2400;
    gamebench::useAssetTree(Size(w, h));
    Director* director = Director::getInstance();
    std::unique_ptr<Renderer> renderer = Renderer::createHeadless(w, h);
    if (!renderer) {
        std::fprintf(stderr, "show_save_bench: no headless renderer\n");
        return 1;
    }
    director->setRenderer(renderer.get());
    std::printf("renderer: %s\n", renderer->getDescription().c_str());
    Scene* scene = gamebench::runStage({TikoBgLayer::getInstance(), TikoMainLayer::getInstance(),
                                        TikoButtonLayer::getInstance(), TikoUiLayer::getInstance(),
                                        TikoEffectLayer::getInstance()});

    const std::string pictures = keep.empty() ? (fs::temp_directory_path() / "salon-show-save-bench").string() : keep;
    fs::remove_all(pictures);
    TestHost::Settings settings;
    settings.picturesDir = pictures;
    TestHost host(settings);
    HostBridge::getInstance()->setHost(&host);

    Phase idle{"idle", {}}, save{"save", {}}, photo{"photo", {}}, writing{"writing", {}};
    std::vector<double> writeMs;
    auto next = Clock::now();
    // One paced frame: the touch (if any) goes in first, as the event pump hands it over.
    auto frame = [&](Phase& phase, const Vec2* tap) {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        const auto t0 = Clock::now();
        const double c0 = threadCpuMs();
        if (tap) {
            director->handleTouch(TouchPhase::Began, *tap);
            director->handleTouch(TouchPhase::Ended, *tap);
        }
        director->stepFrame();
        renderer->renderFrame(scene);
        phase.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        phase.cpu.push_back(threadCpuMs() - c0);
    };

    TikoScreenManager::getInstance()->changeScene(SCENE_SHOW, false);
    for (int i = 0; i < 120; ++i) frame(idle, nullptr);  // the page settles; sparkles come
    Vec2 close;
    if (centreOf("btn_close", TikoUiLayer::getInstance(), &close)) frame(idle, &close);  // the guess-you-like strip
    for (int i = 0; i < 60; ++i) frame(idle, nullptr);
    idle.ms.clear();
    idle.cpu.clear();
    PrintScreenManager* manager = PrintScreenManager::getInstance();
    for (int r = 0; r < reps; ++r) {
        for (int i = 0; i < 30; ++i) frame(idle, nullptr);
        Vec2 at;
        if (!centreOf("save", TikoMainLayer::getInstance(), &at)) {
            std::fprintf(stderr, "show_save_bench: no \"save\" on the show page\n");
            return 1;
        }
        frame(save, &at);
        for (int i = 0; i < 30; ++i) frame(idle, nullptr);  // the pop-up comes in
        Node* popUp = topPopUp();
        if (!centreOf("photo", popUp, &at)) {
            std::fprintf(stderr, "show_save_bench: no \"photo\" on the pop-up\n");
            return 1;
        }
        const size_t told = host.countCalls("savePrintScreen");
        const auto pressed = Clock::now();
        frame(photo, &at);
        double written = 0;
        for (int i = 0; i < 600 && host.countCalls("savePrintScreen") == told; ++i) {
            frame(writing, nullptr);
            if (!manager->isWriting() && written == 0)
                written = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        }
        if (host.countCalls("savePrintScreen") == told) {
            std::fprintf(stderr, "show_save_bench: the host was never told\n");
            return 1;
        }
        writeMs.push_back(written);
        if (!centreOf("close", popUp, &at)) return 1;
        frame(idle, &at);
        for (int i = 0; i < 30; ++i) frame(idle, nullptr);
    }

    std::printf("%dx%d, %d rounds, frames paced at 60 Hz; ms per frame (step + draw + present)\n", w, h, reps);
    std::printf("%-8s %7s | %-25s %6s | %-25s %6s\n", "", "", "wall: median p95 max", ">33ms",
                "main-thread cpu: med p95 max", ">33ms");
    auto over = [](const std::vector<double>& v) {
        return std::count_if(v.begin(), v.end(), [](double ms) { return ms > 33.0; });
    };
    for (const Phase* p : {&idle, &save, &photo, &writing}) {
        std::printf("%-8s %7zu | %7.2f %8.2f %8.2f %6ld | %7.2f %8.2f %8.2f %6ld\n", p->name, p->ms.size(),
                    percentile(p->ms, 0.5), percentile(p->ms, 0.95), percentile(p->ms, 1.0), over(p->ms),
                    percentile(p->cpu, 0.5), percentile(p->cpu, 0.95), percentile(p->cpu, 1.0), over(p->cpu));
    }
    std::printf("\"save\" frames in order, main-thread cpu ms:");
    for (double ms : save.cpu) std::printf(" %.1f", ms);
    std::printf("\n");
    std::printf("press of \"photo\" to the file written: median %.0f ms, max %.0f ms\n", percentile(writeMs, 0.5),
                percentile(writeMs, 1.0));
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(pictures)) files += entry.path().filename().string()[0] != '.';
    std::printf("pictures written: %zu\n", files);

    manager->waitForWrite();
    HostBridge::getInstance()->setHost(nullptr);
    director->reset();
    director->setRenderer(nullptr);
    renderer.reset();
    if (keep.empty()) fs::remove_all(pictures);
    return 0;
}
