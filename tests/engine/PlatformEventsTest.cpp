// What the run loop sees of SDL's events: each touch once (SDL's made-up
// mouse for a finger and made-up finger for a mouse are dropped), one finger
// followed at a time, y turned up, the back key under its three names, and
// the window's and the app's comings and goings.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/platform/PlatformEvents.h"

using namespace engine;
using Kind = PlatformEvent::Kind;

namespace {

// Pushes hand-made SDL events through SDL's own queue and compares what the platform layer hands
// back, written as short strings so that a failed list can be read. Builders fill in single
// events; the fixture pushes a list, polls until nothing is left and describes each result. SDL's
// queue is shared by the whole process, so it is emptied before each test. This window size turns
// finger fractions into points, and its height is what y is measured up from.
const Size kWindow(400.f, 800.f);

// Motion and button events live in different members of SDL's union, so the type decides which one
// is filled. Passing SDL_TOUCH_MOUSEID as the source marks a mouse that SDL made from a finger.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}
// Finger positions are fractions of the window, not pixels. The default touch id only has to
// differ from SDL_MOUSE_TOUCHID, which marks a finger made from a mouse.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x, e.tfinger.y = y, e.tfinger.fingerId = id, e.tfinger.touchId = touch;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}
SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

std::string describe(const PlatformEvent& e) {
    switch (e.kind) {
        case Kind::Touch: {
            // Indexed by the phase's value, so the words must stay in the order of the enum.
            const char* phases[] = {"began", "moved", "ended", "cancelled"};
            return std::string("touch ") + phases[int(e.phase)] + " " + std::to_string(int(e.point.x)) + "," +
                   std::to_string(int(e.point.y));
        }
        case Kind::BackKey: return e.pressed ? "back down" : "back up";
        case Kind::Quit: return "quit";
        case Kind::WillEnterBackground: return "will background";
        case Kind::DidEnterBackground: return "did background";
        case Kind::WillEnterForeground: return "will foreground";
        case Kind::DidEnterForeground: return "did foreground";
        case Kind::LowMemory: return "low memory";
    }
    return "?";
}

class PlatformEventsTest : public ::testing::Test {
protected:
    // Only the event subsystem is started, so these tests need no window.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void SetUp() override {
        PlatformEvents::prepare();
        // Events left over in the queue would come out ahead of a test's own and shift its list.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // The list is taken by value because SDL_PushEvent wants a pointer to a non-const event. All
    // events are queued before the first poll. A poll that returns false ends the loop, so a
    // dropped event must be skipped inside poll; otherwise those after it would be lost.
    std::vector<std::string> play(std::vector<SDL_Event> events) {
        for (SDL_Event& e : events) SDL_PushEvent(&e);
        std::vector<std::string> seen;
        PlatformEvent out;
        while (PlatformEvents::poll(out, kWindow)) seen.push_back(describe(out));
        return seen;
    }
};

TEST_F(PlatformEventsTest, EachTouchArrivesOnceWithYUp) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> expected;
    };
    // Mouse y turns up as 800 - 200 = 600. A finger at (0.25, 0.25) is at 0.25 * 400 = 100 and 800
    // - 0.25 * 800 = 600. Mouse motion with no button down, before the press and after the
    // release, gives nothing. The second finger's down and up both vanish while the first is
    // followed.
    const Case cases[] = {
        {"a mouse press, drag and release",
         {mouse(SDL_MOUSEMOTION, 5, 5), mouse(SDL_MOUSEBUTTONDOWN, 100, 200), mouse(SDL_MOUSEMOTION, 110, 210),
          mouse(SDL_MOUSEBUTTONUP, 120, 220), mouse(SDL_MOUSEMOTION, 1, 1)},
         {"touch began 100,600", "touch moved 110,590", "touch ended 120,580"}},
        {"a finger, with the mouse SDL makes of it",
         {finger(SDL_FINGERDOWN, 0.25f, 0.25f), mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_TOUCH_MOUSEID),
          finger(SDL_FINGERMOTION, 0.5f, 0.5f), finger(SDL_FINGERUP, 0.5f, 0.75f),
          mouse(SDL_MOUSEBUTTONUP, 200, 600, SDL_TOUCH_MOUSEID)},
         {"touch began 100,600", "touch moved 200,400", "touch ended 200,200"}},
        {"the finger SDL makes of a mouse",
         {mouse(SDL_MOUSEBUTTONDOWN, 10, 20), finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1, SDL_MOUSE_TOUCHID),
          mouse(SDL_MOUSEBUTTONUP, 10, 20), finger(SDL_FINGERUP, 0.1f, 0.1f, 1, SDL_MOUSE_TOUCHID)},
         {"touch began 10,780", "touch ended 10,780"}},
        {"a second finger while the first is down",
         {finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1), finger(SDL_FINGERDOWN, 0.1f, 0.1f, 2),
          finger(SDL_FINGERUP, 0.1f, 0.1f, 2), finger(SDL_FINGERUP, 0.5f, 0.5f, 1)},
         {"touch began 200,400", "touch ended 200,400"}},
    };
    for (const Case& c : cases) EXPECT_EQ(play(c.events), c.expected) << c.what;
}

TEST_F(PlatformEventsTest, BackKeyAndLifeCycle) {
    // Fifteen events give thirteen results: the letter key and the moved window are ignored.
    // Escape and Backspace are only pressed, so they give no "back up". Minimizing gives just
    // "will background" and restoring just "did foreground", while terminating and quitting each
    // give "quit".
    const std::vector<std::string> expected = {
        "back down", "back up", "back down", "back down", "will background", "did background",
        "will foreground", "did foreground", "will background", "did foreground", "low memory", "quit", "quit"};
    EXPECT_EQ(play({key(SDL_KEYDOWN, SDLK_AC_BACK), key(SDL_KEYUP, SDLK_AC_BACK), key(SDL_KEYDOWN, SDLK_ESCAPE),
                    key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_a),
                    plain(SDL_APP_WILLENTERBACKGROUND), plain(SDL_APP_DIDENTERBACKGROUND),
                    plain(SDL_APP_WILLENTERFOREGROUND), plain(SDL_APP_DIDENTERFOREGROUND),
                    window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED),
                    window(SDL_WINDOWEVENT_MOVED), plain(SDL_APP_LOWMEMORY), plain(SDL_APP_TERMINATING),
                    plain(SDL_QUIT)}),
              expected);
}

}  // namespace
