/*
 * Turns SDL's event queue into the engine's own touch, back key, quit and app state events. poll
 * takes events one by one and lets translate pick the handler; mouse and finger events go through
 * fromMouse and fromFinger, which share one PointerState so that moves count only during a press.
 * Call prepare before polling, since it sets the SDL hints and clears that state.
 */
#include "engine/platform/PlatformEvents.h"

#include <SDL2/SDL.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Kept between events, because a single move event does not tell whether its press was accepted.
struct PointerState {
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;  // the one finger followed while fingerDown
};
PointerState& pointer() {
    static PointerState state;
    return state;
}

bool fromMouse(const SDL_Event& e, const Size& window, PlatformEvent& out) {
    PointerState& p = pointer();
    // Motion and button events are different members of SDL's union, so each field is read from
    // the member that matches the type.
    if (e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID : e.button.which == SDL_TOUCH_MOUSEID)
        return false;  // a finger already reported as one
    // Moving the mouse with no button held is no touch.
    if (e.type == SDL_MOUSEMOTION && !p.mouseDown) return false;
    if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) return false;
    const int mx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
    const int my = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
    out.kind = PlatformEvent::Kind::Touch;
    // SDL counts y downwards and the engine upwards: in a window 600 high, a mouse y of 100
    // becomes 500.
    out.point = Vec2(float(mx), window.height - float(my));
    out.phase = TouchPhase::Moved;
    if (e.type == SDL_MOUSEBUTTONDOWN) out.phase = TouchPhase::Began, p.mouseDown = true;
    if (e.type == SDL_MOUSEBUTTONUP) out.phase = TouchPhase::Ended, p.mouseDown = false;
    return true;
}

// Follows the first finger down until it lifts; only then can another begin a touch. In an 800 by
// 600 window, a finger at (0.25, 0.25) becomes (200, 450).
bool fromFinger(const SDL_Event& e, const Size& window, PlatformEvent& out) {
    PointerState& p = pointer();
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;  // the mouse already reported as itself
    if (e.type == SDL_FINGERDOWN) {
        if (p.fingerDown) return false;  // one finger at a time: the others are ignored
        p.fingerDown = true;
        p.finger = e.tfinger.fingerId;
        out.phase = TouchPhase::Began;
    } else {
        if (!p.fingerDown || e.tfinger.fingerId != p.finger) return false;
        out.phase = e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        if (e.type == SDL_FINGERUP) p.fingerDown = false;
    }
    out.kind = PlatformEvent::Kind::Touch;
    // A finger's place is a fraction of the window, y down.
    out.point = Vec2(e.tfinger.x * window.width, (1.f - e.tfinger.y) * window.height);
    return true;
}

// Returns true only when out holds an event; on false out is untouched. Only the fields that
// belong to the kind are written, so a reused out keeps old values in the others.
bool translate(const SDL_Event& e, const Size& window, PlatformEvent& out) {
    using Kind = PlatformEvent::Kind;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: out.kind = Kind::Quit; return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: return fromMouse(e, window, out);
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return fromFinger(e, window, out);
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = e.key.keysym.sym;
            // Android's back button, Escape and Backspace all count as the one back key.
            if (key != SDLK_AC_BACK && key != SDLK_ESCAPE && key != SDLK_BACKSPACE) return false;
            out.kind = Kind::BackKey;
            out.pressed = e.type == SDL_KEYDOWN;
            return true;
        }
        case SDL_WINDOWEVENT:
            // The comma sets the kind first, then returns true.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) return out.kind = Kind::WillEnterBackground, true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) return out.kind = Kind::DidEnterForeground, true;
            return false;
        case SDL_APP_WILLENTERBACKGROUND: out.kind = Kind::WillEnterBackground; return true;
        case SDL_APP_DIDENTERBACKGROUND: out.kind = Kind::DidEnterBackground; return true;
        case SDL_APP_WILLENTERFOREGROUND: out.kind = Kind::WillEnterForeground; return true;
        case SDL_APP_DIDENTERFOREGROUND: out.kind = Kind::DidEnterForeground; return true;
        case SDL_APP_LOWMEMORY: out.kind = Kind::LowMemory; return true;
        default: return false;
    }
}

}  // namespace

void PlatformEvents::prepare() {
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    reset();
}

// Skips events the engine has no use for, so false means the queue is empty; call it until then
// each frame.
bool PlatformEvents::poll(PlatformEvent& out, const Size& windowSize) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (translate(e, windowSize, out)) return true;
    return false;
}

// SDL counts subsystem starts, so the matching quit below leaves video running if it was already
// started elsewhere. On failure out keeps its value.
bool PlatformEvents::getScreenSize(Size& out) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("platform: no display to ask for its size (%s)", SDL_GetError());
        return false;
    }
    SDL_Rect bounds{};
    const bool ok = SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
    if (ok) out = Size(float(bounds.w), float(bounds.h));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

// Forgets a press in progress without reporting its end; mouse moves and finger events are then
// ignored until a new press.
void PlatformEvents::reset() { pointer() = PointerState(); }

}  // namespace engine
