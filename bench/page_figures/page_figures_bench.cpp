// Figures for every page and the pop-ups that matter, played headless on the
// GL renderer (SDL's offscreen driver) at 768 x 1024 and at 1080 x 2400 with
// an 80-point top inset, in one Markdown table (run it from a Release build):
//   build ms     main-thread CPU time of what built the page: the frame that
//                builds it behind the loading cover, the tap (or back key)
//                that opens a pop-up, the launch for the first page;
//   slowest /    wall time of every other frame from the page change to the
//   mean frame   end of the play on the page: update, draw, present and a
//                one-pixel read that waits for the GL driver to finish;
//   textures MB  the peak pixel bytes of the live textures once the page is in
//                (Texture2D::getLiveBytes);
//   resident MB  the process's resident memory at the end of the play.
// Each stretch of play (a route there, untimed, then pages one after another)
// runs in a child process of its own, so one stretch's memory never shows up
// in the next one's figures. Frames keep to 60 a second of wall clock, as in
// a window, so the loading cover's prefetch gets its real time. The logo's
// stretch also times the cold start: main() to the end of the first frame.
//
//   page_figures_bench [--only PAGE] [--size WxH]
#include <SDL2/SDL.h>  // SDL_RenderReadPixels: wait for the driver to finish a frame

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>  // std::exchange
#include <vector>

#include "BenchProcess.h"
#include "app/TikoApp.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/KeyValueStore.h"
#include "play/ScriptRunner.h"
#include "play/TestHost.h"

using namespace engine;

namespace {

const double kMainEntered = gamebench::wallMs();  // as near to the process's start as C++ gets

// --- What is played ----------------------------------------------------------------------

// One row of the table: the script played on the page (timed) and the node
// that says the page or pop-up is there; the node's first appearance is the
// change, and the event in which it appears is the build.
struct Segment {
    const char* page;
    const char* marker;
    const char* play;
};

// One child process: the launch, a route (untimed), then its segments in order.
struct Stretch {
    const char* name;
    bool consent;       // consent stored before the launch
    const char* route;  // played fast, not measured
    std::vector<Segment> segments;
};

constexpr const char* kToHome = "host splash-close\nwait 3.4\n";
constexpr const char* kToMap = "host splash-close\nwait 3.4\ntap @start\nwait 4\ntap @ren#2/shenti\nwait 1\n"
                               "tap @sure\nwait 3\n";

const std::vector<Stretch>& stretches() {
    static const std::vector<Stretch> all = {
        {"consent", false, "", {{"consent", "@di/agree", "wait 1\ntap @di/yinsi_lianjie\nwait 1\n"}}},
        {"logo", true, "", {{"logo", "@logo_icon", "wait 1.5\n"}}},
        {"home",
         true,
         "wait 0.4\n",
         {{"home", "@start", "host splash-close\nwait 3.4\ntap @fcm\nwait 1.5\n"},
          {"support", "@kefu_shu/close",
           "tap @kefu_shu_btn/kefu\nwait 1\ntap @kefu_shu/btn_disagree\nwait 0.5\ntap @kefu_shu/close\nwait 1\n"},
          {"exit dialog", "@tuichu_view/close", "back\nwait 1\ntap @tuichu_view/close\nwait 1\n"},
          {"more games", "@app_view/close", "tap @moregames/moregames\nwait 1.5\ntap @app_view/close\nwait 1\n"}}},
        {"role",
         true,
         kToHome,
         {{"role", "@ren#1/shenti", "tap @start\nwait 4\ntap @ren#1/shenti\nwait 1\ntap @ren#3/shenti\nwait 1\n"}}},
        {"map",
         true,
         "host splash-close\nwait 3.4\ntap @start\nwait 4\ntap @ren#2/shenti\nwait 1\n",
         {{"map", "@step#1",
           "tap @sure\nwait 3\ntap @=mainbtn_set_on.png\nwait 1\ntap @=mainbtn_set_off.png\nwait 1\n"}}},
        {"wash",
         true,
         kToMap,
         {{"wash", "@niezi",
           "tap @step#1\nwait 4\n"
           "down @niezi\nmove @niezi +0,40\nmove @niezi +0,100\nwait 0.6\n"
           "move @shuye#1 +135,-135\nwait 0.4\nmove @panzi +135,-135\nwait 0.2\n"
           "move @shuye#2 +135,-135\nwait 0.4\nmove @panzi +135,-135\nwait 0.2\nup @panzi +135,-135\nwait 1\n"
           "down @pentou1\nmove @pentou1 +0,40\nmove @pentou1 +0,100\nwait 0.6\n"
           "move @faqian_2 -12,-80 @faqian_2 +188,-80 0.6\nmove @faqian_2 +188,-80 @faqian_2 -12,-180 0.6\n"
           "up @faqian_2 -12,-180\nwait 1\n"}}},
        {"salon",
         true,
         kToMap,
         {{"salon", "@2/room", "tap @step#2\nwait 2.6\n"},
          {"salon mode choice", "@free", "wait 2\n"},
          {"salon tools", "@jiandao",
           "tap @free\nwait 3.5\n"
           "down @jiandao\nmove @jiandao +0,40\nmove @jiandao +0,100\nwait 0.6\n"
           "move @hit/chang_hit#1 +140,-138\nup @hit/chang_hit#1 +140,-138\nwait 1.2\n"
           "down @shengfashui\nmove @shengfashui +0,40\nmove @shengfashui +0,100\nwait 0.6\n"
           "move @hit/zhong_hit#1 +120,-152\nup @hit/zhong_hit#1 +120,-152\nwait 1.2\n"},
          {"salon lists", "@=2/2/yanse_ui1.png",
           "drag @=2/tool_bg.png +250,0 @=2/tool_bg.png -250,0 0.3\nwait 0.6\ntap @ranseji\nwait 0.7\n"
           "tap @=2/2/yanse_ui2.png\nwait 0.3\n"
           "drag @=2/tool_bg.png +250,0 @=2/tool_bg.png -250,0 0.3\nwait 0.6\ntap @yifu\nwait 0.7\n"
           "tap @=2/2/yifu_ui2.png\nwait 1\n"}}},
        {"level",
         true,
         kToMap,
         {{"level list", "@icon1/yangshi", "tap @step#2\nwait 4.4\ntap @level\nwait 2\n"}}},
        {"show",
         true,
         "host splash-close\nwait 3.4\ntap @start\nwait 4\ntap @ren#2/shenti\nwait 1\ntap @sure\nwait 3\n"
         "tap @step#2\nwait 4.4\ntap @free\nwait 3.5\ntap @sure\nwait 0.7\n"
         "drag @dingxingji @dingxingji +0,300 0.5\nwait 0.7\n",
         {{"show", "@save",
           "tap @next_menu/next\nwait 3\ntap @btn_close\nwait 0.8\ndrag @girl/ren @girl/ren +120,0 0.5\n"
           "wait 0.2\ntap @girl/ren\nwait 0.2\ntap @lihua\nwait 1\n"},
          {"show save", "@photo", "tap @save\nwait 0.6\ntap @photo\nwait 0.6\ntap @close\nwait 0.6\n"}}},
    };
    return all;
}

struct Window {
    int width, height, inset;
};
constexpr Window kWindows[] = {{768, 1024, 0}, {1080, 2400, 80}};

// --- In the child: one stretch at one window size ------------------------------------------

// Draws through the real renderer, then reads one pixel back, so a frame's
// time includes the GL driver finishing it (Mesa draws on threads of its
// own); notes the draw's CPU time, so the frame's update is the rest.
class TimedView : public FrameRenderer {
public:
    explicit TimedView(Renderer* real) : real_(real) {}
    void renderFrame(Scene* scene) override {
        const double cpu = gamebench::threadCpuMs();
        real_->renderFrame(scene);
        Uint32 pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(real_->getSDLRenderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        drawCpuMs_ = gamebench::threadCpuMs() - cpu;
    }
    double takeDrawCpuMs() { return std::exchange(drawCpuMs_, 0.0); }

private:
    Renderer* real_;
    double drawCpuMs_ = 0.0;
};

struct Row {
    std::string page;
    double buildMs = -1.0;  // -1: the marker never showed
    double slowestMs = 0.0, meanMs = 0.0;
    double slowestAt = 0.0;  // seconds of game time into the segment
    double slowestUpdateMs = 0.0, slowestDrawMs = 0.0;  // its main-thread CPU time: update, draw
    double meanUpdateMs = 0.0, meanDrawMs = 0.0;
    long long textureBytes = 0;
    long residentKb = 0;
    long frames = 0;
};

// Times every step, touch and key of a segment, and finds its change.
class Meter {
public:
    explicit Meter(TimedView* view) : view_(view) {}

    void begin(const Segment& segment) {
        segment_ = &segment;
        row_ = Row();
        row_.page = segment.page;
        begun_ = Director::getInstance()->getTotalTime();
        pendingWall_ = 0.0;
        changeNext_ = false;
        changeCounted_ = false;
        total_ = updates_ = draws_ = 0.0;
        next_ = std::chrono::steady_clock::now();
        seen_ = ScriptRunner::find(segment.marker) != nullptr;
        if (seen_) std::fprintf(stderr, "page_figures: %s is there before its play\n", segment.page);
    }
    Row end() {
        const long counted = row_.frames - (changeCounted_ ? 1 : 0);
        row_.meanMs = counted > 0 ? total_ / double(counted) : 0.0;
        row_.meanUpdateMs = counted > 0 ? updates_ / double(counted) : 0.0;
        row_.meanDrawMs = counted > 0 ? draws_ / double(counted) : 0.0;
        row_.residentKb = gamebench::residentKb();
        segment_ = nullptr;
        return row_;
    }
    bool measuring() const { return segment_ != nullptr; }

    // A step outside the timed part (launch, touches): its CPU time builds the page if the marker shows after it.
    template <class F>
    void event(F&& f) {
        if (!measuring()) return f();
        const double cpu = gamebench::threadCpuMs(), wall = gamebench::wallMs();
        f();
        const double cpuMs = gamebench::threadCpuMs() - cpu;
        pendingWall_ += gamebench::wallMs() - wall;  // a window would handle it in the next frame
        if (!seen_ && ScriptRunner::find(segment_->marker)) {
            seen_ = true;
            row_.buildMs = cpuMs;
            changeNext_ = true;  // the frame that first draws it is the change
        }
    }

    void frame() {
        if (!measuring()) return TikoApp::stepFrame();
        next_ += std::chrono::microseconds(16667);
        const auto now = std::chrono::steady_clock::now();
        if (next_ < now) next_ = now;
        std::this_thread::sleep_until(next_);
        const double at = Director::getInstance()->getTotalTime() - begun_;
        const double cpu = gamebench::threadCpuMs(), wall = gamebench::wallMs();
        TikoApp::stepFrame();
        const double wallMs = gamebench::wallMs() - wall + pendingWall_;
        const double drawMs = view_->takeDrawCpuMs();
        const double updateMs = gamebench::threadCpuMs() - cpu - drawMs;
        pendingWall_ = 0.0;
        ++row_.frames;
        bool change = changeNext_;
        changeNext_ = false;
        if (!seen_ && ScriptRunner::find(segment_->marker)) {
            seen_ = true;
            row_.buildMs = updateMs;
            change = true;
        }
        if (seen_) row_.textureBytes = std::max(row_.textureBytes, Texture2D::getLiveBytes());
        if (change) {
            changeCounted_ = true;
            return;
        }
        total_ += wallMs;
        updates_ += updateMs;
        draws_ += drawMs;
        if (wallMs > row_.slowestMs) {
            row_.slowestMs = wallMs;
            row_.slowestAt = at;
            row_.slowestUpdateMs = updateMs;
            row_.slowestDrawMs = drawMs;
        }
    }

private:
    TimedView* view_;
    const Segment* segment_ = nullptr;
    Row row_;
    double begun_ = 0.0;
    double pendingWall_ = 0.0;
    double total_ = 0.0, updates_ = 0.0, draws_ = 0.0;
    bool seen_ = false;
    bool changeNext_ = false;
    bool changeCounted_ = false;
    std::chrono::steady_clock::time_point next_;
};

void printRow(const Row& r) {
    std::printf("row\t%s\t%.3f\t%.3f\t%.3f\t%.3f\t%lld\t%ld\t%ld\t%.3f\t%.3f\t%.3f\t%.3f\n", r.page.c_str(), r.buildMs,
                r.slowestMs, r.meanMs, r.slowestAt, r.textureBytes, r.residentKb, r.frames, r.slowestUpdateMs,
                r.slowestDrawMs, r.meanUpdateMs, r.meanDrawMs);
}

int runStretch(const Stretch& stretch, const Window& win) {
    setLogSink([](const std::string&) {});
    const std::string data = gamebench::tempDir("salon-figures");
    if (data.empty()) return 1;
    if (stretch.consent) {
        TikoApp::useIdentity();  // the store's file name is the game's
        KeyValueStore store;
        store.open(data);
        store.setBool("yinsi_agree", true);  // as agreeing on the consent page stores them
        store.setBool("isAuthority", true);
    }
    TestHost host;
    TikoApp::Config c;
    c.width = win.width;
    c.height = win.height;
    c.safeTop = win.inset;
    c.assetRoot = SALON_ASSET_TREE;
    c.dataDir = data;
    c.host = &host;
    c.view = TikoApp::View::Headless;
    c.seeded = true;
    const double opening = gamebench::wallMs();
    if (!TikoApp::open(c) || !TikoApp::getRenderer()) {
        std::fprintf(stderr, "page_figures: no headless view\n");
        return 1;
    }
    const double opened = gamebench::wallMs();
    std::printf("renderer\t%s\n", TikoApp::getRenderer()->getDescription().c_str());
    TimedView view(TikoApp::getRenderer());
    Director::getInstance()->setRenderer(&view);

    Meter meter(&view);
    ScriptRunner::Hooks hooks;
    hooks.step = [&meter] { meter.frame(); };
    hooks.touch = [&meter](TouchPhase phase, const Vec2& p) {
        meter.event([&] { Director::getInstance()->handleTouch(phase, p); });
    };
    hooks.backKey = [&meter](bool pressed) {
        meter.event([&] { Director::getInstance()->handleKey(KeyCode::Back, pressed); });
    };
    ScriptRunner runner(hooks);

    // The first page comes with the launch: its build is the launch's.
    const bool firstPage = stretch.route[0] == '\0';
    if (firstPage) meter.begin(stretch.segments.front());
    const double starting = gamebench::wallMs();
    meter.event([] { TikoApp::start(); });
    const double started = gamebench::wallMs();
    meter.frame();
    if (std::strcmp(stretch.name, "logo") == 0)
        std::printf("start\t%.3f\t%.3f\t%.3f\t%.3f\n", gamebench::wallMs() - kMainEntered, opened - opening,
                    started - starting, gamebench::wallMs() - started);

    std::string error;
    if (!firstPage && !runner.runText(stretch.route, &error)) {
        std::fprintf(stderr, "page_figures: %s route: %s\n", stretch.name, error.c_str());
        return 1;
    }
    for (size_t i = 0; i < stretch.segments.size(); ++i) {
        const Segment& segment = stretch.segments[i];
        if (!(firstPage && i == 0)) meter.begin(segment);
        if (!runner.runText(segment.play, &error)) {
            std::fprintf(stderr, "page_figures: %s: %s\n", segment.page, error.c_str());
            return 1;
        }
        printRow(meter.end());
        std::fflush(stdout);
    }
    Director::getInstance()->setRenderer(TikoApp::getRenderer());
    TikoApp::shutdown();
    std::filesystem::remove_all(data);
    return 0;
}

// --- In the parent: every stretch at both sizes, one table ----------------------------------

std::string sizeName(const Window& w) {
    return std::to_string(w.width) + "x" + std::to_string(w.height);
}

struct Figures {
    std::map<std::string, Row> rows;  // by page
    double coldStart = -1.0, open = 0.0, start = 0.0, firstFrame = 0.0;
    std::string renderer;
};

void readChild(const std::string& out, Figures& figures) {
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) f.push_back(cell);
        if (f.size() == 13 && f[0] == "row") {
            Row r;
            r.page = f[1];
            r.buildMs = std::atof(f[2].c_str());
            r.slowestMs = std::atof(f[3].c_str());
            r.meanMs = std::atof(f[4].c_str());
            r.slowestAt = std::atof(f[5].c_str());
            r.textureBytes = std::atoll(f[6].c_str());
            r.residentKb = std::atol(f[7].c_str());
            r.frames = std::atol(f[8].c_str());
            r.slowestUpdateMs = std::atof(f[9].c_str());
            r.slowestDrawMs = std::atof(f[10].c_str());
            r.meanUpdateMs = std::atof(f[11].c_str());
            r.meanDrawMs = std::atof(f[12].c_str());
            figures.rows[r.page] = r;
        } else if (f.size() == 2 && f[0] == "renderer") {
            figures.renderer = f[1];
        } else if (f.size() == 5 && f[0] == "start") {
            figures.coldStart = std::atof(f[1].c_str());
            figures.open = std::atof(f[2].c_str());
            figures.start = std::atof(f[3].c_str());
            figures.firstFrame = std::atof(f[4].c_str());
        }
    }
}

constexpr double kBuildGoal = 20.0, kFrameGoal = 16.7, kTextureGoalMb = 96.0, kColdStartGoal = 150.0;

std::string cells(const std::vector<const Figures*>& bySize, const std::string& page, double (*value)(const Row&),
                  const char* format, double goal, std::vector<std::string>& over, const char* what) {
    std::string out;
    for (size_t i = 0; i < bySize.size(); ++i) {
        if (i) out += " / ";
        auto it = bySize[i]->rows.find(page);
        if (it == bySize[i]->rows.end() || it->second.buildMs < 0) {
            out += "-";
            continue;
        }
        const double v = value(it->second);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, format, v);
        out += buffer;
        if (goal > 0 && v > goal) {
            out += "!";
            over.push_back(page + " " + what + " " + buffer);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string only, onlySize, child;
    Window childWindow{768, 1024, 0};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--only") only = argv[i + 1];
        else if (a == "--size") onlySize = argv[i + 1];
        else if (a == "--child") child = argv[i + 1];
        else if (a == "--window")
            std::sscanf(argv[i + 1], "%dx%d+%d", &childWindow.width, &childWindow.height, &childWindow.inset);
    }
    if (!child.empty()) {
        for (const Stretch& s : stretches())
            if (child == s.name) return runStretch(s, childWindow);
        return 2;
    }

    std::vector<Figures> figures;
    std::vector<const Window*> windows;
    std::string renderer;
    for (const Window& w : kWindows) {
        if (!onlySize.empty() && onlySize != sizeName(w)) continue;
        windows.push_back(&w);
        figures.emplace_back();
        for (const Stretch& s : stretches()) {
            bool wanted = only.empty();
            for (const Segment& seg : s.segments) wanted = wanted || only == seg.page;
            if (!wanted) continue;
            const std::string spec = sizeName(w) + "+" + std::to_string(w.inset);
            const std::string out = gamebench::runChild({"--child", s.name, "--window", spec},
                                                        {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
            if (out.empty()) std::fprintf(stderr, "page_figures: %s at %s failed\n", s.name, spec.c_str());
            readChild(out, figures.back());
            if (renderer.empty()) renderer = figures.back().renderer;
        }
    }
    if (figures.empty()) return 2;

    std::vector<const Figures*> bySize;
    std::string sizes;
    for (size_t i = 0; i < figures.size(); ++i) {
        bySize.push_back(&figures[i]);
        sizes += (i ? " / " : "") + sizeName(*windows[i]) + (windows[i]->inset ? " (inset " + std::to_string(windows[i]->inset) + ")" : "");
    }
    std::printf("Each cell: %s.\n\n", sizes.c_str());
    std::printf("| page | build ms (behind the cover) | slowest frame ms | mean frame ms | textures MB | resident MB |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    std::vector<std::string> over, order;
    for (const Stretch& s : stretches())
        for (const Segment& seg : s.segments)
            if (only.empty() || only == seg.page) order.push_back(seg.page);
    for (const std::string& page : order) {
        const std::string build = cells(bySize, page, [](const Row& r) { return r.buildMs; }, "%.1f", kBuildGoal, over, "build ms");
        const std::string slowest = cells(bySize, page, [](const Row& r) { return r.slowestMs; }, "%.1f", kFrameGoal, over, "slowest frame ms");
        const std::string mean = cells(bySize, page, [](const Row& r) { return r.meanMs; }, "%.1f", 0, over, "");
        const std::string textures = cells(bySize, page, [](const Row& r) { return double(r.textureBytes) / 1048576.0; }, "%.1f", kTextureGoalMb, over, "textures MB");
        const std::string resident = cells(bySize, page, [](const Row& r) { return double(r.residentKb) / 1024.0; }, "%.0f", 0, over, "");
        std::printf("| %s | %s | %s | %s | %s | %s |\n", page.c_str(), build.c_str(), slowest.c_str(), mean.c_str(),
                    textures.c_str(), resident.c_str());
    }
    std::printf("\n");
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figures& f = figures[i];
        if (f.coldStart < 0) continue;
        std::printf("cold start to the first logo frame at %s: %.1f ms (open %.1f, start %.1f, first frame %.1f)%s\n",
                    sizeName(*windows[i]).c_str(), f.coldStart, f.open, f.start, f.firstFrame,
                    f.coldStart > kColdStartGoal ? " !" : "");
    }
    for (size_t i = 0; i < figures.size(); ++i)
        for (const auto& [page, r] : figures[i].rows)
            std::printf("%s at %s: slowest frame %.2f s into its play (CPU: update %.1f, draw %.1f ms); "
                        "mean CPU update %.2f, draw %.2f ms over %ld frames\n",
                        page.c_str(), sizeName(*windows[i]).c_str(), r.slowestAt, r.slowestUpdateMs, r.slowestDrawMs,
                        r.meanUpdateMs, r.meanDrawMs, r.frames);
    std::printf("out of goal: %s\n", over.empty() ? "none" : "");
    for (const std::string& o : over) std::printf("  %s\n", o.c_str());
    if (!renderer.empty()) std::printf("renderer: %s\n", renderer.c_str());
    return 0;
}
