// What the platform tells the app between frames, in the engine's terms: one
// finger (the mouse on the desktop, the first finger down on a touch screen),
// the back key (Android's back button, Escape or Backspace on the desktop),
// the app leaving for the background and coming back, and the request to
// quit. The app's run loop polls these; it never sees SDL's own events.
//
// Design note: SDL reports a touch on Android both as a finger and as a
// mouse it makes up, and a mouse on the desktop can be made up into a
// finger; the made-up copies are dropped here, so each touch arrives once.
#pragma once

#include "engine/base/Types.h"
#include "engine/events/Event.h"

namespace engine {

struct PlatformEvent {
    enum class Kind {
        Quit,                 // the window was closed or the system ends the app
        Touch,                // phase and point
        BackKey,              // pressed: down (true) or up (false)
        WillEnterBackground,  // also: the window was minimised
        DidEnterBackground,
        WillEnterForeground,
        DidEnterForeground,   // also: the window was restored
        LowMemory,
    };
    Kind kind = Kind::Quit;
    TouchPhase phase = TouchPhase::Began;
    Vec2 point;  // window points, y up
    bool pressed = false;
};

class PlatformEvents {
public:
    // Asks the platform to hand the back button to the app (rather than
    // closing the activity) and to report touches once. Before the first poll.
    static void prepare();
    // The next waiting event, false when none is left. windowHeight turns
    // SDL's y-down window points into ours; a finger's place is scaled by the
    // window size.
    static bool poll(PlatformEvent& out, const Size& windowSize);
    // The whole screen in points (Android: the display an app fills); false
    // when there is no display to ask.
    static bool getScreenSize(Size& out);
    // Forgets a finger or mouse button held down (a new run starts untouched).
    static void reset();
};

}  // namespace engine
