// The one frame loop of every platform: the desktop launcher's main and the
// Android library's SDL_main both run the game through here. Between frames
// it reads what the platform reports: one finger (or the mouse) and the back
// key go to the game, unless a host overlay takes them first; the app going
// to the background stops the frames (applicationDidEnterBackground), coming
// back starts them again (applicationWillEnterForeground); a quit ends the
// loop.
#pragma once

#include <functional>

#include "app/TikoApp.h"
#include "engine/base/Types.h"
#include "engine/events/Event.h"

class TikoRunLoop {
public:
    // Each empty hook does nothing.
    struct Hooks {
        // Offered each touch and back key first; true when they took it.
        std::function<bool(engine::TouchPhase, const engine::Vec2&)> touch;
        std::function<bool(bool pressed)> backKey;
        std::function<bool()> quitRequested;  // polled after the events; true ends the loop
        std::function<void()> frameDone;      // after each frame has been stepped (or skipped in the background)
    };

    // Hands every waiting platform event on; with input false touches and
    // the back key are dropped (a script plays its own). False once the
    // platform or the host asked to quit.
    static bool pumpEvents(const Hooks& hooks, bool input = true);

    // Frames until a quit, or until `frames` frames (-1: no limit). With
    // fixedStep each frame is 1/60 s of game time (headless runs); otherwise
    // the wall clock's, capped at 0.1 s. In the background no frame is
    // stepped and the loop rests 16 ms a turn.
    static void run(const Hooks& hooks, long frames, bool fixedStep);

    // The whole life of a host with nothing of its own to set up (the
    // Android library): opens the app with config, starts it, runs frames
    // and shuts it down. 1 when no view could be opened, else 0.
    static int runApp(const TikoApp::Config& config, long frames);

    // Called on the game's thread after every turn of the loop, for tests
    // that watch the game run inside a host; null for none.
    static void setTurnObserver(std::function<void()> observer);
};
