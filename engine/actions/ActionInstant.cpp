/*
 * Carries out one-off effects in update, whose progress argument is ignored. Sequence, Spawn and
 * Repeat call update directly, past the done_ guard in step, so they must keep count of the runs
 * themselves.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> func) {
    auto* a = new CallFunc();
    a->func_ = std::move(func);
    return autoreleased(a);
}
void CallFunc::update(float) {
    if (!func_) return;
    retain();  // the callback may stop this very action
    auto func = func_;
    func();
    // This may drop the last reference, so no member may be touched after it.
    release();
}
CallFunc* CallFunc::clone() const { return create(func_); }

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
    // The target is null once the action has been stopped, and the update then does nothing.
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

}  // namespace engine
