/*
 * Turns progress into node changes and combines actions into larger ones. Simple actions record
 * the node's state when started and compute each new value from it, so an update does not depend
 * on the one before. Sequence, Spawn and Repeat map their own progress to seconds and drive their
 * children through startWithTarget, update and stop, while RepeatForever passes real time to its
 * child's step. A callback inside a child can stop the whole tree, which clears target_, so the
 * combining actions test it again after child updates.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {

float lerp(float a, float b, float t) { return t >= 1.f ? b : a + (b - a) * t; }

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // Works in float so that a falling value does not wrap. Going from 0 to 255, t = 0.5 gives
    // 128, while an easing that dips to t = -0.1 gives -26, which the clamp turns into 0 before
    // the cast.
    float v = std::round(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
    return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}

// Called before a parent is allocated or a child retained, so a refused list leaves nothing to
// undo.
bool validChildren(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    if (actions.empty()) {
        log("%s::create: no actions given", who);
        return false;
    }
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            log("%s::create: null action in the list", who);
            return false;
        }
    }
    return true;
}

// The copies belong to the autorelease pool until the new parent retains them in its create().
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (FiniteTimeAction* a : actions) copies.push_back(a->clone());
    return copies;
}

}  // namespace

// --- MoveTo / MoveBy ------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start and not in create(), so the move begins wherever earlier actions left the
    // node.
    start_ = target->getPosition();
    delta_ = end_ - start_;
}
void MoveTo::update(float t) {
    // Uses end_ itself at 1 because adding the difference back can be off by a rounding error. The
    // test is for equality so that an easing's 1.1 still carries the node past the end.
    if (target_) target_->setPosition(t == 1.f ? end_ : start_ + delta_ * t);
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // Sets an absolute position based on start_, so rounding errors do not pile up, but changes
    // made to the position by others during the move are overwritten.
    if (target_) target_->setPosition(start_ + delta_ * t);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

// --- ScaleTo / ScaleBy ----------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return autoreleased(a);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->byX_ = sx;
    a->byY_ = sy;
    return autoreleased(a);
}
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale that the base call has just read. A node at scale 2 with a factor of
    // 1.5 ends at 3, and a second run would end at 4.5. That is why clone() passes the factors and
    // not the end values.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}
ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }

// --- RotateTo / RotateBy --------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // The turn, folded into (-180, 180]: the shorter way, and forward at 180.
    float diff = std::fmod(end_ - start_, 360.f);
    // The remainder lies between -360 and 360, so one correction is enough. From 350 to 10 it is
    // -340 and becomes 20; from 180 to 0 it is -180 and becomes 180.
    if (diff > 180.f) diff -= 360.f;
    if (diff <= -180.f) diff += 360.f;
    delta_ = diff;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(t == 1.f ? start_ + delta_ : start_ + delta_ * t);
}
RotateTo* RotateTo::clone() const { return create(duration_, end_); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    // Not folded like RotateTo, so 720 makes two full turns.
    a->delta_ = degrees;
    return autoreleased(a);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

// --- Fades and tint -------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->end_ = opacity;
    return autoreleased(a);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(t >= 1.f ? end_ : lerpByte(start_, end_, t));
}
FadeTo* FadeTo::clone() const { return create(duration_, end_); }

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    // Only the end is fixed. The fade starts from the node's current opacity, so a node already at
    // 255 shows no change.
    a->end_ = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->end_ = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->end_ = Color3B(r, g, b);
    return autoreleased(a);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setColor(end_);
        return;
    }
    target_->setColor(Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                              lerpByte(start_.b, end_.b, t)));
}
TintTo* TintTo::clone() const { return create(duration_, end_.r, end_.g, end_.b); }

// --- Jumps ----------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    a->height_ = height;
    // At least one hop, so zero or negative counts act as 1.
    a->jumps_ = std::max(1, jumps);
    return autoreleased(a);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpBy::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setPosition(start_ + delta_);
        return;
    }
    // Each hop is a parabola that peaks at height half way through the hop.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
    // fmod keeps the sign of its input, and an easing may pass t below 0. With 2 jumps, t = -0.1
    // gives -0.2, which becomes 0.8 and keeps the lift from turning negative.
    if (frac < 0.f) frac += 1.f;
    // The factor 4 scales the peak of frac * (1 - frac), which is 0.25, up to 1. With 2 jumps, t =
    // 0.25 gives frac = 0.5 and the full height.
    const float lift = height_ * 4.f * frac * (1.f - frac);
    target_->setPosition(start_ + delta_ * t + Vec2(0.f, lift));
}
JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo();
    a->initWithDuration(duration);
    a->end_ = position;
    a->height_ = height;
    a->jumps_ = std::max(1, jumps);
    return autoreleased(a);
}
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which reads start_. JumpBy::update then does the rest with this
    // delta.
    delta_ = end_ - start_;
}
JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    // Only the duration matters: update is empty, and a parent simply waits for the time to pass.
    a->initWithDuration(duration);
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(duration_); }

// --- Animate --------------------------------------------------------------

Animate* Animate::create(const std::vector<Texture2D*>& frames, float delayPerFrame) {
    if (frames.empty() || std::find(frames.begin(), frames.end(), nullptr) != frames.end()) {
        log("Animate::create: the frame list is empty or holds a null texture");
        return nullptr;
    }
    auto* a = new Animate();
    a->initWithDuration(delayPerFrame * static_cast<float>(frames.size()));
    a->delay_ = delayPerFrame;
    a->frames_ = frames;
    // One reference per list entry, so a texture listed twice is retained twice and released twice
    // by the destructor.
    for (Texture2D* f : a->frames_) f->retain();
    return autoreleased(a);
}
Animate::~Animate() {
    for (Texture2D* f : frames_) f->release();
}
void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update of every run sets a texture.
    shown_ = -1;
    if (!dynamic_cast<Sprite*>(target)) log("Animate: target '%s' is not a sprite", target->getName().c_str());
}
void Animate::update(float t) {
    // The cast also gives null for a null target, so a stopped action ends here too.
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const int n = static_cast<int>(frames_.size());
    // The small addition keeps a product just under a whole number from showing the previous
    // frame. With 4 frames, t = 0.25 gives index 1, and t = 1 gives 4, which the next line lowers
    // to 3.
    int index = static_cast<int>(std::floor(std::clamp(t, 0.f, 1.f) * static_cast<float>(n) + 1e-4f));
    index = std::clamp(index, 0, n - 1);
    if (index != shown_) {
        shown_ = index;
        sprite->setTexture(frames_[static_cast<size_t>(index)]);
    }
}
Animate* Animate::clone() const { return create(frames_, delay_); }

// --- Sequence -------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    if (!validChildren(actions, "Sequence")) return nullptr;
    auto* s = new Sequence();
    double total = 0.0;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        s->actions_.push_back(a);
        // Durations 1, 0 and 2 give starts 0, 1 and 1, and a total of 3.
        s->starts_.push_back(total);
        total += a->getDuration();
    }
    s->initWithDuration(static_cast<float>(total));
    return autoreleased(s);
}
Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started yet. Each is started when the cursor reaches it, so it reads the state
    // its predecessor left behind.
    cursor_ = 0;
    headStarted_ = false;
}
void Sequence::update(float t) {
    // T is the time into the sequence. Children before it have finished, the
    // one that holds it gets its local progress, later ones wait. The last
    // child is left running so that an easing may overshoot it.
    const double T = static_cast<double>(t) * duration_;
    const size_t n = actions_.size();
    // A loop because one long frame can finish several children, each of which must still get its
    // final update in order.
    while (cursor_ < n) {
        if (!target_) return;  // a callback stopped this sequence
        const size_t i = cursor_;
        FiniteTimeAction* child = actions_[i];
        const double d = child->getDuration();
        const bool last = i + 1 == n;
        // The first child is exempt, so an easing that dips below 0 still reaches it. At t = 1
        // nothing waits, whatever rounding did to the sums.
        if (i > 0 && t < 1.f && T < starts_[i] - kTimeEpsilon) return;
        if (!headStarted_) {
            headStarted_ = true;
            child->startWithTarget(target_);
        }
        const bool pastEnd = t >= 1.f || T >= starts_[i] + d - kTimeEpsilon;
        // A last child with a length stays at the cursor, to be ended by stop(). A zero-length one
        // is finished here, which also keeps the division below away from zero.
        if (pastEnd && (!last || d <= 0.0)) {
            // Counted as finished before its last update, so a callback in
            // it that stops this sequence does not stop the child a second time.
            cursor_ = i + 1;
            headStarted_ = false;
            child->update(1.f);
            if (target_) child->stop();
            continue;
        }
        // For a last child that starts at 1 and lasts 2, T = 2 gives 0.5 and an overshooting T =
        // 3.3 gives 1.15. Progress 1 is passed on as is, so the child lands exactly.
        child->update(t == 1.f ? 1.f : static_cast<float>((T - starts_[i]) / d));
        return;
    }
}
void Sequence::stop() {
    // Only the child at the cursor can be started and not yet finished.
    if (cursor_ < actions_.size() && headStarted_) actions_[cursor_]->stop();
    ActionInterval::stop();
}
Sequence* Sequence::clone() const { return create(cloneAll(actions_)); }

// --- Spawn ----------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    if (!validChildren(actions, "Spawn")) return nullptr;
    auto* s = new Spawn();
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        s->actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    s->initWithDuration(longest);
    s->finished_.assign(actions.size(), 0);
    return autoreleased(s);
}
Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), 0);
    // All children start together and read the same state, unlike in Sequence, where each waits
    // for its turn.
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}
void Spawn::update(float t) {
    const double T = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!target_) return;
        // A finished child gets no more updates in this run, so a callback fires once even if an
        // easing moves the progress back.
        if (finished_[i]) continue;
        FiniteTimeAction* child = actions_[i];
        const double d = child->getDuration();
        // The longest children run to the very end, overshoot included.
        const bool longest = d >= duration_;
        // With children of 1 and 2 seconds, t = 0.5 gives T = 1: the first ends and the second
        // gets progress 0.5. Zero-length children end on the first update, before the division.
        const bool ends = d <= 0.0 || (longest ? t == 1.f : (t >= 1.f || T >= d - kTimeEpsilon));
        if (ends) {
            // Set before the update, so that if a callback in it stops this spawn, stop() skips
            // this child.
            finished_[i] = 1;
            child->update(1.f);
            if (target_) child->stop();
        } else {
            child->update(static_cast<float>(T / d));
        }
    }
}
void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}
Spawn* Spawn::clone() const { return create(cloneAll(actions_)); }

// --- Repeat ---------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action || times == 0) {
        log("Repeat::create: needs an action and at least one time");
        return nullptr;
    }
    auto* r = new Repeat();
    r->initWithDuration(action->getDuration() * static_cast<float>(times));
    r->inner_ = action;
    r->times_ = times;
    action->retain();
    return autoreleased(r);
}
// No null test is needed, since create() refuses a null action before it allocates.
Repeat::~Repeat() { inner_->release(); }
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
    innerRunning_ = true;
}
void Repeat::update(float t) {
    const double d = inner_->getDuration();
    const double T = static_cast<double>(t) * duration_;
    // Whole runs finished by now.
    unsigned due = times_;
    // At the end, or with a zero-length inner action, every remaining run is due at once.
    if (t < 1.f && d > 0.0) {
        // With runs of 0.5 seconds, T = 1.2 gives 2 finished runs. The epsilon counts a run that
        // rounding left just short of its end.
        double runs = std::floor((T + kTimeEpsilon) / d);
        due = static_cast<unsigned>(std::clamp(runs, 0.0, static_cast<double>(times_)));
    }
    while (completed_ < due) {
        if (!target_) return;
        // Each run gets its exact end before the next one starts, so a MoveBy builds on the full
        // distance of the run before.
        inner_->update(1.f);
        if (!target_) return;
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
        // The last run is not started again, and innerRunning_ stays false so that stop() does not
        // stop the inner action twice.
        if (completed_ < times_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
    }
    if (completed_ < times_ && target_ && d > 0.0) {
        // Progress within the current run: T = 1.2 with 2 runs of 0.5 done gives 0.4. It can be
        // slightly below 0 when the epsilon counted a run early.
        inner_->update(static_cast<float>((T - completed_ * d) / d));
    }
}
void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}
Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

// --- RepeatForever --------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create: null action");
        return nullptr;
    }
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    return autoreleased(r);
}
RepeatForever::~RepeatForever() { inner_->release(); }
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}
float RepeatForever::step(float dt) {
    // The time left over goes into the next run, so the loop does not drift. With an inner
    // duration of 0.5, dt = 1.2 finishes two runs and puts 0.2 into the third.
    float left = inner_->step(dt);
    // A zero-length action runs once a frame, never in a tight loop.
    for (int guard = 0; inner_->isDone() && target_ && guard < 1000; ++guard) {
        // Restarted even when no time is left, so the next frame finds the inner action ready to
        // run.
        inner_->startWithTarget(target_);
        if (left <= 0.f || inner_->getDuration() <= 0.f) break;
        left = inner_->step(left);
    }
    // Reports all the time as used because this action does not end by itself. Time left after
    // 1000 restarts in one frame is dropped.
    return 0.f;
}
void RepeatForever::stop() {
    // The inner action has its own target and must be detached as well.
    inner_->stop();
    Action::stop();
}
RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

}  // namespace engine
