// Figures for every page and the pop-ups that matter, played headless on the
// GL renderer (SDL's offscreen driver) at 768 x 1024 and at 1080 x 2400 with
// an 80-point top inset, in one Markdown table (run it from a Release build):
//   build ms     main-thread CPU time of what built the page: the frame that
//                builds it behind the loading cover, the tap (or back key)
//                that opens a pop-up, the launch for the first page;
//   slowest /    wall time of every other frame from the page change to the
//   mean frame   end of the play on the page: update, draw, present and a
//                one-pixel read that waits for the GL driver to finish; the
//                slowest leaves out frames under the whole, still loading
//                card (the page change itself: nothing on screen moves), whose
//                slowest is given below the table;
//   textures MB  the peak pixel bytes of the live textures once the page is in
//                (Texture2D::getLiveBytes);
//   resident MB  the process's resident memory at the end of the play.
// Each stretch of play (a route there, untimed, then pages one after another)
// runs in a child process of its own, so one stretch's memory never shows up
// in the next one's figures. Frames keep to 60 a second of wall clock, as in
// a window, so the loading cover's prefetch gets its real time. The logo's
// stretch also times the cold start: main() to the end of the first frame.
// Below the table: where each page's frames go (update and draw on the main
// thread, and the screens of pixels the driver fills).
//
//   page_figures_bench [--only PAGE] [--one-core]
// --one-core has Mesa draw on the main thread (LP_NUM_THREADS=0) and gives
// frames as that thread's CPU time: what a frame costs on one core, however
// busy the machine is.
#include <SDL2/SDL.h>  // SDL_RenderReadPixels: wait for the driver to finish a frame

#include <chrono>
#include <cmath>  // std::abs for the fill's areas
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
#include "core/LoadingView.h"
#include "core/TikoEffectLayer.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"  // Scene
#include "engine/scene/Texture2D.h"
#include "engine/storage/KeyValueStore.h"
#include "play/ScriptRunner.h"
#include "play/TestHost.h"

using namespace engine;

namespace {

// As near to the process's start as C++ gets: the wall clock, and the main thread's CPU time.
const double kMainEntered = gamebench::wallMs();
const double kMainEnteredCpu = gamebench::threadCpuMs();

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
         {{"level list", "@icon1/yangshi#1", "tap @step#2\nwait 4.4\ntap @level\nwait 2\n"},
          {"level play", "@yangshi/yangshi",
           "tap @icon1/yangshi#1\nwait 3.6\n"
           "down @jiandao\nmove @jiandao +0,40\nmove @jiandao +0,100\nwait 0.4\n"
           "move @hit/chang_hit#1 +140,-138\nup @hit/chang_hit#1 +140,-138\nwait 1.2\n"
           "tap @yangshi/yangshi\nwait 1\n"},
          {"level result", "@=2/pingfen_bg.png",
           "tap @sure\nwait 0.7\ndrag @dingxingji @dingxingji +0,300 0.5\nwait 2.6\n"}}},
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

// Adds up the window area that the triangles of one frame cover, clipped to
// the window and to the clip rects, in screens: how much the GL driver fills.
// A node that draws through the renderer itself (a tile grid) counts as its
// children.
class FillMeter : public RenderQueue {
public:
    double screens(Scene* scene, const Size& win) {
        area_ = 0.0;
        clips_.assign(1, Rect(0, 0, win.width, win.height));
        if (scene) scene->visit(*this, AffineTransform::identity(), 255, Color3B::WHITE);
        return area_ / double(win.width * win.height);
    }
    void addTriangles(Texture2D*, BlendMode, const Vertex* v, int, const int* index, int indexCount) override {
        for (int i = 0; i + 2 < indexCount; i += 3)
            area_ += clippedArea({v[index[i]].position, v[index[i + 1]].position, v[index[i + 2]].position});
    }
    void pushClipRect(const Rect& r) override {
        const Rect& c = clips_.back();
        const float x0 = std::max(c.getMinX(), r.getMinX()), x1 = std::min(c.getMaxX(), r.getMaxX());
        const float y0 = std::max(c.getMinY(), r.getMinY()), y1 = std::min(c.getMaxY(), r.getMaxY());
        clips_.push_back(Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)));
    }
    void popClipRect() override {
        if (clips_.size() > 1) clips_.pop_back();
    }

private:
    // The triangle cut by the four sides of the clip (Sutherland-Hodgman), then its area.
    double clippedArea(std::vector<Vec2> poly) const {
        const Rect& c = clips_.back();
        const float bounds[4] = {c.getMinX(), c.getMaxX(), c.getMinY(), c.getMaxY()};
        for (int side = 0; side < 4 && !poly.empty(); ++side) {
            const bool alongX = side < 2, keepAbove = side % 2 == 0;
            const float edge = bounds[side];
            auto inside = [&](const Vec2& p) {
                const float at = alongX ? p.x : p.y;
                return keepAbove ? at >= edge : at <= edge;
            };
            std::vector<Vec2> out;
            for (size_t i = 0; i < poly.size(); ++i) {
                const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
                if (inside(a)) out.push_back(a);
                if (inside(a) != inside(b)) {
                    const float ta = alongX ? a.x : a.y, tb = alongX ? b.x : b.y;
                    const float t = (edge - ta) / (tb - ta);
                    out.push_back(Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
                }
            }
            poly = std::move(out);
        }
        double twice = 0.0;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            twice += double(a.x) * b.y - double(b.x) * a.y;
        }
        return std::abs(twice) / 2.0;
    }

    double area_ = 0.0;
    std::vector<Rect> clips_;
};

struct Row {
    std::string page;
    double buildMs = -1.0;  // -1: the marker never showed
    double slowestMs = 0.0, meanMs = 0.0;
    double slowestAt = 0.0;  // seconds of game time into the segment
    double slowestUpdateMs = 0.0, slowestDrawMs = 0.0;  // its main-thread CPU time: update, draw
    double meanUpdateMs = 0.0, meanDrawMs = 0.0;
    double slowestCpuMs = 0.0, meanCpuMs = 0.0;  // update + draw on the main thread
    double slowestCpuAt = 0.0;
    double slowestFill = 0.0, meanFill = 0.0;    // screens of pixels drawn
    double coveredSlowestMs = 0.0;                // frames under the whole, still card
    double coveredSlowestAt = 0.0;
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
        total_ = updates_ = draws_ = fills_ = 0.0;
        next_ = std::chrono::steady_clock::now();
        seen_ = ScriptRunner::find(segment.marker) != nullptr;
        if (seen_) std::fprintf(stderr, "page_figures: %s is there before its play\n", segment.page);
    }
    Row end() {
        const long counted = row_.frames - (changeCounted_ ? 1 : 0);
        row_.meanMs = counted > 0 ? total_ / double(counted) : 0.0;
        row_.meanUpdateMs = counted > 0 ? updates_ / double(counted) : 0.0;
        row_.meanDrawMs = counted > 0 ? draws_ / double(counted) : 0.0;
        row_.meanCpuMs = row_.meanUpdateMs + row_.meanDrawMs;
        row_.meanFill = counted > 0 ? fills_ / double(counted) : 0.0;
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
        const Scene* scene = Director::getInstance()->getRunningScene();
        const double fill = fill_.screens(const_cast<Scene*>(scene), Director::getInstance()->getWinSize());
        total_ += wallMs;
        updates_ += updateMs;
        draws_ += drawMs;
        fills_ += fill;
        if (updateMs + drawMs > row_.slowestCpuMs) {
            row_.slowestCpuMs = updateMs + drawMs;
            row_.slowestCpuAt = at;
        }
        if (underWholeCard()) {
            if (wallMs > row_.coveredSlowestMs) {
                row_.coveredSlowestMs = wallMs;
                row_.coveredSlowestAt = at;
            }
        } else if (wallMs > row_.slowestMs) {
            row_.slowestMs = wallMs;
            row_.slowestAt = at;
            row_.slowestUpdateMs = updateMs;
            row_.slowestDrawMs = drawMs;
            row_.slowestFill = fill;
        }
    }

private:
    // The loading card is up, whole (faded in and not yet dissolving): the
    // frame shows the same still picture as the one before.
    static bool underWholeCard() {
        for (Node* child : TikoEffectLayer::getInstance()->getChildren()) {
            auto* card = dynamic_cast<LoadingView*>(child);
            if (!card || !card->isVisible() || card->isGridActive()) continue;
            bool whole = !card->getChildren().empty();
            for (Node* picture : card->getChildren()) whole = whole && picture->getOpacity() == 255;
            if (whole) return true;
        }
        return false;
    }

    TimedView* view_;
    const Segment* segment_ = nullptr;
    Row row_;
    double begun_ = 0.0;
    double pendingWall_ = 0.0;
    double total_ = 0.0, updates_ = 0.0, draws_ = 0.0, fills_ = 0.0;
    FillMeter fill_;
    bool seen_ = false;
    bool changeNext_ = false;
    bool changeCounted_ = false;
    std::chrono::steady_clock::time_point next_;
};

void printRow(const Row& r) {
    std::printf("row\t%s\t%.3f\t%.3f\t%.3f\t%.3f\t%lld\t%ld\t%ld\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n",
                r.page.c_str(), r.buildMs, r.slowestMs, r.meanMs, r.slowestAt, r.textureBytes, r.residentKb, r.frames,
                r.slowestUpdateMs, r.slowestDrawMs, r.meanUpdateMs, r.meanDrawMs, r.slowestCpuMs, r.meanCpuMs,
                r.slowestFill, r.meanFill, r.slowestCpuAt, r.coveredSlowestMs, r.coveredSlowestAt);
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
        std::printf("start\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", gamebench::wallMs() - kMainEntered, opened - opening,
                    started - starting, gamebench::wallMs() - started, gamebench::threadCpuMs() - kMainEnteredCpu,
                    gamebench::processCpuMs());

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
    double coldStart = -1.0, open = 0.0, start = 0.0, firstFrame = 0.0;  // wall clock
    double coldStartCpu = 0.0, processCpu = 0.0;  // the main thread's CPU from main(); every thread's from exec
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
        if (f.size() == 20 && f[0] == "row") {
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
            r.slowestCpuMs = std::atof(f[13].c_str());
            r.meanCpuMs = std::atof(f[14].c_str());
            r.slowestFill = std::atof(f[15].c_str());
            r.meanFill = std::atof(f[16].c_str());
            r.slowestCpuAt = std::atof(f[17].c_str());
            r.coveredSlowestMs = std::atof(f[18].c_str());
            r.coveredSlowestAt = std::atof(f[19].c_str());
            figures.rows[r.page] = r;
        } else if (f.size() == 2 && f[0] == "renderer") {
            figures.renderer = f[1];
        } else if (f.size() == 7 && f[0] == "start") {
            figures.coldStart = std::atof(f[1].c_str());
            figures.open = std::atof(f[2].c_str());
            figures.start = std::atof(f[3].c_str());
            figures.firstFrame = std::atof(f[4].c_str());
            figures.coldStartCpu = std::atof(f[5].c_str());
            figures.processCpu = std::atof(f[6].c_str());
        }
    }
}

constexpr double kBuildGoal = 20.0, kFrameGoal = 16.7, kTextureGoalMb = 96.0, kColdStartGoal = 150.0;

// One figure of a row; goal 0: none.
struct Column {
    const char* what;
    double (*value)(const Row&);
    const char* format;
    double goal;
};

// "a / b": the figure at each window size, "!" after one out of its goal (listed in over).
std::string cell(const std::vector<Figures>& bySize, const std::string& page, const Column& column,
                 std::vector<std::string>& over) {
    std::string out;
    for (size_t i = 0; i < bySize.size(); ++i) {
        if (i) out += " / ";
        auto it = bySize[i].rows.find(page);
        if (it == bySize[i].rows.end() || it->second.buildMs < 0) {
            out += "-";
            continue;
        }
        char text[32];
        const double v = column.value(it->second);
        std::snprintf(text, sizeof text, column.format, v);
        out += text;
        if (column.goal > 0 && v > column.goal) {
            out += "!";
            over.push_back(page + ": " + column.what + " " + text + " at " + sizeName(kWindows[i]));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string only, child;
    bool oneCore = false;
    Window childWindow{768, 1024, 0};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--one-core") oneCore = true;
        else if (a == "--only" && more) only = argv[++i];
        else if (a == "--child" && more) child = argv[++i];
        else if (a == "--window" && more)
            std::sscanf(argv[++i], "%dx%d+%d", &childWindow.width, &childWindow.height, &childWindow.inset);
    }
    if (!child.empty()) {
        for (const Stretch& s : stretches())
            if (child == s.name) return runStretch(s, childWindow);
        return 2;
    }

    // Every stretch at every size, each in a child of its own.
    std::vector<Figures> bySize(std::size(kWindows));
    std::string renderer;
    for (size_t i = 0; i < std::size(kWindows); ++i) {
        const Window& w = kWindows[i];
        for (const Stretch& s : stretches()) {
            bool wanted = only.empty();
            for (const Segment& seg : s.segments) wanted = wanted || only == seg.page;
            if (!wanted) continue;
            const std::string spec = sizeName(w) + "+" + std::to_string(w.inset);
            // One core: Mesa draws on the calling thread, so the frame's CPU time holds the drawing too.
            const std::string out = gamebench::runChild(
                {"--child", s.name, "--window", spec},
                {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"LP_NUM_THREADS", oneCore ? "0" : ""}});
            if (out.empty()) std::fprintf(stderr, "page_figures: %s at %s failed\n", s.name, spec.c_str());
            readChild(out, bySize[i]);
            if (renderer.empty()) renderer = bySize[i].renderer;
        }
    }

    const std::vector<Column> columns = {
        {"build ms", [](const Row& r) { return r.buildMs; }, "%.1f", kBuildGoal},
        {"slowest frame ms", oneCore ? +[](const Row& r) { return r.slowestCpuMs; } : +[](const Row& r) { return r.slowestMs; },
         "%.1f", kFrameGoal},
        {"mean frame ms", oneCore ? +[](const Row& r) { return r.meanCpuMs; } : +[](const Row& r) { return r.meanMs; },
         "%.1f", 0},
        {"textures MB", [](const Row& r) { return double(r.textureBytes) / 1048576.0; }, "%.1f", kTextureGoalMb},
        {"resident MB", [](const Row& r) { return double(r.residentKb) / 1024.0; }, "%.0f", 0},
    };
    std::printf("Each cell: %s / %s (top inset %d); frames %s.\n\n", sizeName(kWindows[0]).c_str(),
                sizeName(kWindows[1]).c_str(), kWindows[1].inset,
                oneCore ? "as main-thread CPU time, Mesa drawing on that thread (one core)"
                        : "as wall time to the GL driver's finish");
    std::printf("| page | build ms (behind the cover) | slowest frame ms | mean frame ms | textures MB | resident MB |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    std::vector<std::string> over;
    for (const Stretch& s : stretches())
        for (const Segment& seg : s.segments) {
            if (!only.empty() && only != seg.page) continue;
            std::printf("| %s |", seg.page);
            for (const Column& c : columns) std::printf(" %s |", cell(bySize, seg.page, c, over).c_str());
            std::printf("\n");
        }
    std::printf("\n");
    for (size_t i = 0; i < bySize.size(); ++i) {
        const Figures& f = bySize[i];
        if (f.coldStart < 0) continue;
        std::printf("cold start to the first logo frame at %s: %.1f ms from main() (open %.1f, start %.1f, first "
                    "frame %.1f)%s; CPU: main thread %.1f ms from main(), all threads %.1f ms from exec\n",
                    sizeName(kWindows[i]).c_str(), f.coldStart, f.open, f.start, f.firstFrame,
                    f.coldStart > kColdStartGoal ? " !" : "", f.coldStartCpu, f.processCpu);
        if (f.coldStart > kColdStartGoal) over.push_back("cold start at " + sizeName(kWindows[i]));
    }
    std::printf("\nWhere the frames go (main-thread CPU; fill in screens of pixels drawn):\n");
    for (size_t i = 0; i < bySize.size(); ++i)
        for (const auto& [page, r] : bySize[i].rows)
            std::printf("  %s at %s: slowest %.1f ms at %.2f s (update %.2f, draw %.2f, fill %.1f); "
                        "mean update %.2f, draw %.2f, fill %.1f; CPU slowest %.2f at %.2f s; %ld frames; "
                        "under the whole card: slowest %.1f ms at %.2f s\n",
                        page.c_str(), sizeName(kWindows[i]).c_str(), r.slowestMs, r.slowestAt, r.slowestUpdateMs,
                        r.slowestDrawMs, r.slowestFill, r.meanUpdateMs, r.meanDrawMs, r.meanFill, r.slowestCpuMs,
                        r.slowestCpuAt, r.frames, r.coveredSlowestMs, r.coveredSlowestAt);
    std::printf("\nrenderer: %s%s\n", renderer.c_str(), oneCore ? ", LP_NUM_THREADS=0" : "");
    std::printf("out of goal: %s\n", over.empty() ? "none" : "");
    for (const std::string& o : over) std::printf("  %s\n", o.c_str());
    return 0;
}
