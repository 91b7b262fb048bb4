// The script player; see ScriptRunner.h.
#include "play/ScriptRunner.h"


#include <algorithm>
#include <chrono>  // the wall clock of a frame
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>  // sleep_until while the network is busy

#include "app/TikoApp.h"
#include "bridge/HostBridge.h"
#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "play/SceneDump.h"
#include "play/TestHost.h"

using namespace engine;

namespace {

// The folder and its parents; a folder that cannot be made shows as the write that fails.
void makeDirectories(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

// The fixed step as a whole number of frames a second (60).
constexpr double kFramesPerSecond = double(long(1.0 / double(ScriptRunner::kFrame) + 0.5));
long framesIn(float seconds) { return std::lround(double(seconds) * kFramesPerSecond); }

std::string lineText(int line) { return line > 0 ? "line " + std::to_string(line) + ": " : std::string(); }

}  // namespace

struct ScriptRunner::ShotView {
    std::unique_ptr<Renderer> renderer;
};

ScriptRunner::ScriptRunner() : ScriptRunner(Hooks()) {}

ScriptRunner::ScriptRunner(Hooks hooks) : hooks_(std::move(hooks)) {
    if (!hooks_.step) hooks_.step = [] { TikoApp::stepFrame(kFrame); };
    if (!hooks_.touch)
        hooks_.touch = [](TouchPhase phase, const Vec2& p) { Director::getInstance()->handleTouch(phase, p); };
    if (!hooks_.backKey)
        hooks_.backKey = [](bool pressed) { Director::getInstance()->handleKey(KeyCode::Back, pressed); };
    if (!hooks_.deliver) hooks_.deliver = [](HostCallback c, const std::string& arg) { HostBridge::deliver(c, arg); };
    if (!hooks_.shot) hooks_.shot = [this](const std::string& path) { return defaultShot(path); };
}

ScriptRunner::~ScriptRunner() {
    joinSenders();
    delete shotView_;
}

void ScriptRunner::send(HostCallback callback, const std::string& argument, bool fromThread) {
    if (!fromThread) {
        hooks_.deliver(callback, argument);
        return;
    }
    senders_.emplace_back([deliver = hooks_.deliver, callback, argument] { deliver(callback, argument); });
}

void ScriptRunner::hostCallback(HostCallback callback, const std::string& argument, float after, bool fromThread) {
    const long frames = framesIn(after);
    if (frames <= 0) {
        send(callback, argument, fromThread);
        return;
    }
    late_.push_back({framesRun_ + frames, callback, argument, fromThread});
}

void ScriptRunner::sendDue() {
    // In the order they were asked for.
    for (auto it = late_.begin(); it != late_.end();) {
        if (it->dueFrame > framesRun_) {
            ++it;
            continue;
        }
        send(it->callback, it->argument, it->fromThread);
        it = late_.erase(it);
    }
}

void ScriptRunner::joinSenders() {
    for (std::thread& t : senders_)
        if (t.joinable()) t.join();
    senders_.clear();
}

void ScriptRunner::paceWhileBusy() {
    using clock = std::chrono::steady_clock;
    const clock::time_point now = clock::now();
    if (HttpClient::getInstance()->getPendingCount() == 0 && !TextureCache::getInstance().hasPicturesInFlight() &&
        TextureCache::getInstance().getDownloadsUnderWay() == 0) {
        lastFrameEnd_ = now;
        return;
    }
    ++stats_.pacedFrames;
    const clock::time_point due =
        lastFrameEnd_ + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(kFrame));
    if (now < due) std::this_thread::sleep_until(due);
    lastFrameEnd_ = std::max(now, due);
}

void ScriptRunner::stepFrames(long frames) {
    for (long i = 0; i < frames; ++i) {
        sendDue();
        paceWhileBusy();
        const double clock = Director::getInstance()->getTotalTime();
        const auto before = std::chrono::steady_clock::now();
        hooks_.step();
        ++framesRun_;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        if (ms > kFrameBudgetMs && stats_.overBudget.size() < 64)
            stats_.overBudget.push_back({clock, ms, currentLine_});
        ++stats_.frames;
        stats_.totalMs += ms;
        if (ms > stats_.maxMs) {
            stats_.maxMs = ms;
            stats_.maxFrameLine = currentLine_;
        }
    }
}

void ScriptRunner::advance(float seconds) { stepFrames(framesIn(seconds)); }

void ScriptRunner::touch(TouchPhase phase, const Vec2& point) { hooks_.touch(phase, point); }

void ScriptRunner::back() {
    hooks_.backKey(true);
    hooks_.backKey(false);
}

Node* ScriptRunner::find(const std::string& path) {
    const std::optional<NodePath> parsed = NodePath::parse(!path.empty() && path[0] == '@' ? path.substr(1) : path);
    if (!parsed) return nullptr;
    return parsed->find(Director::getInstance()->getRunningScene());
}

bool ScriptRunner::resolve(const ScriptPoint& point, Vec2& out, std::string* error) const {
    if (!point.path) {
        out = point.point;
        return true;
    }
    Node* node = point.path->find(Director::getInstance()->getRunningScene());
    if (!node) {
        if (error) *error = "no shown node matches " + point.text;
        return false;
    }
    // Offsets are design points: they grow with the pictures, which fit the window.
    const float fit = TikoScreenManager::getInstance()->getScreenSmallScale(768.f, 1024.f);
    out = NodePath::touchPoint(node) + point.offset * fit;
    return true;
}

void ScriptRunner::glide(const Vec2& from, const Vec2& to, float seconds) {
    const long frames = framesIn(seconds);
    for (long i = 1; i <= frames; ++i) {
        stepFrames(1);
        const float t = float(i) / float(frames);
        touch(TouchPhase::Moved, Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
}

std::string ScriptRunner::outputPath(const std::string& file) const {
    if (file.empty() || file[0] == '/' || outputDir_.empty()) return file;
    return outputDir_.back() == '/' ? outputDir_ + file : outputDir_ + "/" + file;
}

bool ScriptRunner::defaultShot(const std::string& path) {
    if (Renderer* view = TikoApp::getRenderer()) return view->saveFrame(path);
    // No view (a test without one): draw this frame on an offscreen surface of the window's size.
    if (!shotView_) {
        const Size win = Director::getInstance()->getWinSize();
        shotView_ = new ShotView();
        shotView_->renderer = Renderer::createHeadless(int(win.width), int(win.height));
    }
    return shotView_->renderer && shotView_->renderer->saveFrame(path);
}

bool ScriptRunner::shot(const std::string& file) {
    const std::string path = outputPath(file);
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) makeDirectories(path.substr(0, slash));
    if (!hooks_.shot(path)) return false;
    written_.push_back(path);
    return true;
}

std::string ScriptRunner::dumpJson() const {
    const Director* director = Director::getInstance();
    return SceneDump::toJson(director->getTotalTime(), int(TikoScreenManager::getInstance()->getCurrentScene()),
                             hostCalls(), director->getRunningScene(),
                             hooks_.hostCallbacks ? hooks_.hostCallbacks() : std::vector<std::string>());
}

bool ScriptRunner::dump(const std::string& file) {
    const std::string path = outputPath(file);
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) makeDirectories(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out << dumpJson();
    if (!out.good()) return false;
    written_.push_back(path);
    return true;
}

bool ScriptRunner::execute(const ScriptCommand& c, std::string* error) {
    currentLine_ = c.line;
    std::string why;
    auto fail = [&](const std::string& message) {
        if (error) *error = lineText(c.line) + message;
        return false;
    };
    Vec2 p;
    switch (c.op) {
        case ScriptOp::Wait: {
            // Threads started before the wait deliver while its first frame
            // runs; one that has not by then is waited for, so its callback
            // lands at the start of the wait however busy the machine, and the
            // rest of the wait plays out what it set going. Threads that late
            // callbacks start during the wait are waited for at its end.
            const long frames = framesIn(c.seconds);
            const long first = std::min(frames, 1L);
            stepFrames(first);
            joinSenders();
            stepFrames(frames - first);
            joinSenders();
            return true;
        }
        case ScriptOp::Tap:
        case ScriptOp::Down:
        case ScriptOp::Move:
        case ScriptOp::Up:
            if (!resolve(c.from, p, &why)) return fail(why);
            if (c.op == ScriptOp::Tap || c.op == ScriptOp::Down) touch(TouchPhase::Began, p);
            if (c.op == ScriptOp::Move) touch(TouchPhase::Moved, p);
            if (c.op == ScriptOp::Tap || c.op == ScriptOp::Up) touch(TouchPhase::Ended, p);
            return true;
        case ScriptOp::MoveAlong:
        case ScriptOp::Drag: {
            Vec2 to;
            if (!resolve(c.from, p, &why) || !resolve(c.to, to, &why)) return fail(why);
            if (c.op == ScriptOp::Drag) touch(TouchPhase::Began, p);
            glide(p, to, c.seconds);
            if (c.op == ScriptOp::Drag) touch(TouchPhase::Ended, to);
            return true;
        }
        case ScriptOp::Back:
            back();
            return true;
        case ScriptOp::Host: {
            const std::optional<HostCallback> callback = TestHost::scriptEvent(c.event);
            if (!callback) return fail("unknown host event '" + c.event + "'");
            hostCallback(*callback, c.argument, c.after, c.fromThread);
            return true;
        }
        case ScriptOp::Shot:
            if (!shot(c.file)) return fail("cannot save the frame to " + outputPath(c.file));
            return true;
        case ScriptOp::Dump:
            if (!dump(c.file)) return fail("cannot write " + outputPath(c.file));
            return true;
    }
    return fail("unknown command");
}

bool ScriptRunner::run(const std::vector<ScriptCommand>& commands, std::string* error) {
    bool ok = true;
    for (const ScriptCommand& c : commands)
        if (!(ok = execute(c, error))) break;
    joinSenders();
    return ok;
}

bool ScriptRunner::runText(const std::string& text, std::string* error) {
    const ScriptParseResult parsed = ScriptParser::parse(text);
    if (!parsed.ok) {
        if (error) *error = parsed.error;
        return false;
    }
    return run(parsed.commands, error);
}
