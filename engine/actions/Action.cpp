/*
 * Keeps the time of a running action: starting rewinds it, and step turns dt into update calls and
 * returns the unused part.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float d) {
    duration_ = std::max(0.f, d);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

float ActionInterval::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // A zero duration ends on the first step, before the division below. With duration 1 and 1.25
    // elapsed, the action ends and 0.25 is returned.
    if (duration_ <= 0.f || elapsed_ >= duration_ - kTimeEpsilon) {
        done_ = true;
        update(1.f);
        return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0.f;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float ActionInstant::step(float dt) {
    if (!done_) {
        done_ = true;
        update(1.f);
    }
    return dt;
}

}  // namespace engine
