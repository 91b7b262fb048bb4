// The frame loop; see TikoRunLoop.h.
#include "app/TikoRunLoop.h"

#include <chrono>
#include <thread>

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/PlatformEvents.h"

using namespace engine;

namespace {
// Returning a reference lets setTurnObserver replace the very object that run calls.
std::function<void()>& turnObserver() {
    static std::function<void()>* observer = new std::function<void()>();  // lives for the process
    return *observer;
}
}  // namespace

bool TikoRunLoop::pumpEvents(const Hooks& hooks, bool input) {
    bool running = true;
    Director* director = Director::getInstance();
    PlatformEvent e;
    // Drains the queue in one go: a Quit only clears running, so events queued behind it are still
    // handled.
    while (PlatformEvents::poll(e, director->getWinSize())) {
        switch (e.kind) {
            case PlatformEvent::Kind::Quit: running = false; break;
            case PlatformEvent::Kind::Touch:
                // With input false the hook isn't even asked. Otherwise an empty hook, or one that
                // returns false, lets the touch go on to the director.
                if (input && !(hooks.touch && hooks.touch(e.phase, e.point))) director->handleTouch(e.phase, e.point);
                break;
            case PlatformEvent::Kind::BackKey:
                if (input && !(hooks.backKey && hooks.backKey(e.pressed))) director->handleKey(KeyCode::Back, e.pressed);
                break;
            // Frames stop before the system takes the surface away and start
            // again once the app is fully back.
            case PlatformEvent::Kind::WillEnterBackground: TikoApp::enterBackground(); break;
            case PlatformEvent::Kind::DidEnterForeground: TikoApp::enterForeground(); break;
            case PlatformEvent::Kind::DidEnterBackground:
            case PlatformEvent::Kind::WillEnterForeground: break;
            case PlatformEvent::Kind::LowMemory: log("main: the system is low on memory"); break;
        }
    }
    if (hooks.quitRequested && hooks.quitRequested()) running = false;
    return running;
}

void TikoRunLoop::run(const Hooks& hooks, long frames, bool fixedStep) {
    using Clock = std::chrono::steady_clock;
    bool running = true;
    Clock::time_point last = Clock::now();
    for (long frame = 0; running && (frames < 0 || frame < frames); ++frame) {
        // A quit found here doesn't cut the turn short: the frame is still stepped and the hooks
        // are called, then the loop condition ends the run.
        running = pumpEvents(hooks, true);
        const Clock::time_point now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        // Moves on in the background too, so the time spent there doesn't pile up into the first
        // step after coming back.
        last = now;
        // An over-long gap is replaced, not clamped: 0.5 s becomes one Director::kFrameTime, while
        // 0.05 s passes unchanged. This keeps a long stall from reaching the game as one big step.
        if (fixedStep || dt <= 0.f || dt > 0.1f) dt = Director::kFrameTime;
        if (!TikoApp::isAnimating()) std::this_thread::sleep_for(std::chrono::milliseconds(16));  // no busy loop
        TikoApp::stepFrame(dt);
        if (hooks.frameDone) hooks.frameDone();
        if (turnObserver()) turnObserver()();
    }
}

int TikoRunLoop::runApp(const TikoApp::Config& config, long frames) {
    PlatformEvents::prepare();
    int status = 0;
    if (TikoApp::open(config)) {
        TikoApp::start();
        run(Hooks(), frames, config.view == TikoApp::View::Headless);
    } else {
        log("main: no rendering view could be opened");
        status = 1;
    }
    // Reached after a failed open as well, so shutdown also runs for an app that was never
    // started.
    TikoApp::shutdown();
    return status;
}

void TikoRunLoop::setTurnObserver(std::function<void()> observer) { turnObserver() = std::move(observer); }
