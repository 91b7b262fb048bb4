/*
 * Computes easing curves and the wrapper that feeds them to another interval action. The wrapper
 * runs its own clock over the same duration, and each update passes the eased progress straight to
 * the inner action's update. The inner action's step is not used here, so its own elapsed time
 * does not advance.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>  // cos, sin for the sine curves

#include "engine/base/Log.h"
#include "engine/base/Types.h"  // kPi

namespace engine {

namespace easing {
namespace {
// Sets how far the back curves overshoot: backIn is lowest near t = 0.42, at about -0.1.
constexpr float kOvershoot = 1.70158f;
}
float quadIn(float t) { return t * t; }
float quadOut(float t) { return 1.f - (1.f - t) * (1.f - t); }
float quadInOut(float t) { return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t); }
float sineIn(float t) { return 1.f - std::cos(t * kPi * 0.5f); }
float sineOut(float t) { return std::sin(t * kPi * 0.5f); }
float sineInOut(float t) { return 0.5f * (1.f - std::cos(t * kPi)); }
float backIn(float t) {
    // Returned directly because the float arithmetic below need not give exactly 1 at the end.
    if (t == 0.f || t == 1.f) return t;
    return t * t * ((kOvershoot + 1.f) * t - kOvershoot);
}
float backOut(float t) {
    if (t == 0.f || t == 1.f) return t;
    t -= 1.f;
    return t * t * ((kOvershoot + 1.f) * t + kOvershoot) + 1.f;
}
float backInOut(float t) {
    if (t == 0.f || t == 1.f) return t;
    const float s = kOvershoot * 1.525f;
    t *= 2.f;
    if (t < 1.f) return 0.5f * (t * t * ((s + 1.f) * t - s));
    t -= 2.f;
    // Both halves meet at 0.5: for an input of 0.5 t is -1 here, giving 0.5 * (-1 + 2).
    return 0.5f * (t * t * ((s + 1.f) * t + s) + 2.f);
}
}  // namespace easing

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log("ActionEase: null inner action");
        return false;
    }
    initWithDuration(action->getDuration());
    inner_ = action;
    // Keeps an autoreleased inner action alive as long as the wrapper; the destructor gives this
    // reference back.
    inner_->retain();
    return true;
}

ActionEase::~ActionEase() {
    // Null when initWithAction refused its argument and create() deletes the half-built wrapper.
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
    if (target_) inner_->update(ease(t));
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The clone wraps a clone of the inner action, so two running copies do not share start values.
#define ENGINE_EASE_IMPL(Name)                                            \
    Name* Name::create(ActionInterval* action) {                          \
        auto* e = new Name();                                             \
        if (!e->initWithAction(action)) {                                 \
            delete e;                                                     \
            return nullptr;                                               \
        }                                                                 \
        e->autorelease();                                                 \
        return e;                                                         \
    }                                                                     \
    Name* Name::clone() const { return create(inner_->clone()); }

ENGINE_EASE_IMPL(EaseBackIn)
ENGINE_EASE_IMPL(EaseBackOut)
ENGINE_EASE_IMPL(EaseBackInOut)

#undef ENGINE_EASE_IMPL

}  // namespace engine
