/*
 * Scrolls a container node behind a fixed view rectangle; the container's position is the content
 * offset. Drags, timed moves and the glide after a lift all end in applyOffset, which moves the
 * container and tells the delegate. Drags and glides clamp each step, while a timed move clamps
 * its target beforehand. A touch-down or a new setContentOffset stops whatever motion is running,
 * so two movers do not fight over the offset. The touch listener lives while the view is in a
 * running scene with touch enabled.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>  // pow for the glide's decay

#include "engine/Director.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/render/RenderQueue.h"

namespace engine {
namespace {
// Marks the timed move so that a touch or a newer move can find and stop it.
constexpr int kOffsetActionTag = 0x5C011;
const char* const kGlideKey = "scroll_view_glide";
constexpr float kGlideDecayPerSecond = 0.05f;  // speed left after one second of gliding
constexpr float kGlideStopSpeed = 20.f;        // points per second
constexpr double kRestBeforeLift = 0.1;        // a finger that rested this long lifts without a glide

double now() { return Director::getInstance()->getTotalTime(); }
}  // namespace

// Glides the content offset of a scroll view (its target) to a point.
class ScrollOffsetTo : public ActionInterval {
public:
    static ScrollOffsetTo* create(float duration, const Vec2& offset) {
        auto* a = new ScrollOffsetTo();
        a->initWithDuration(duration);
        a->end_ = offset;
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // The start is read when the action begins, not when it is created, so the move sets out
        // from wherever the content then is.
        if (auto* view = dynamic_cast<ScrollView*>(target)) start_ = view->getContentOffset();
    }
    void update(float t) override {
        auto* view = dynamic_cast<ScrollView*>(target_);
        // Goes through applyOffset, since setContentOffset would stop this very action by its tag.
        // From (0, 0) to (0, -200), t = 0.25 gives (0, -50); at the end end_ is used as is, free
        // of rounding error.
        if (view) view->applyOffset(t >= 1.f ? end_ : start_ + (end_ - start_) * t);
    }
    ScrollOffsetTo* clone() const override { return create(duration_, end_); }

private:
    Vec2 start_;
    Vec2 end_;
};

// ---------------------------------------------------------------------------
// Making and sizes

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    ScrollView* view = finishCreate(new ScrollView());
    if (view && !view->initScrollView(viewSize, container)) return nullptr;  // the pool still owns it
    return view;
}

// The listener's callbacks capture this, so it must not outlive the view.
ScrollView::~ScrollView() { unregisterListener(); }

// The size is set first, while there is no container to clamp. A null container is replaced by an
// empty node; one that already has a parent is refused by setContainer, which leaves container_
// null and makes this fail.
bool ScrollView::initScrollView(const Size& viewSize, Node* container) {
    setViewSize(viewSize);
    setContainer(container ? container : Node::create());
    return container_ != nullptr;
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = Size(std::max(0.f, size.width), std::max(0.f, size.height));
    // The base version is called by name because this class's setContentSize resizes the container
    // instead.
    Node::setContentSize(viewSize_);
    if (container_) applyOffset(clampOffset(getContentOffset()));
}

void ScrollView::setContentSize(const Size& size) {
    if (!container_) return;
    container_->setContentSize(Size(std::max(0.f, size.width), std::max(0.f, size.height)));
    // Shrinking the content can leave the old offset out of range, so it is clamped again.
    applyOffset(clampOffset(getContentOffset()));
}

Size ScrollView::getScrollContentSize() const { return container_ ? container_->getContentSize() : Size(); }

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    // Checked before the old container is removed, so a refused node leaves the view as it was.
    if (container->getParent()) {
        log("ScrollView::setContainer: the container '%s' already has a parent", container->getName().c_str());
        return;
    }
    if (container_) removeChild(container_, true);
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the lower left, scaling keeps that corner in place and the position can
    // serve directly as the offset.
    container_->setAnchorPoint(Vec2(0.f, 0.f));
    container_->setPosition(Vec2(0.f, 0.f));
    // Attaches to the view itself, which the overridden addChild does only for the container or
    // while there is none.
    Node::addChild(container_, 0);
}

// Children go into the container so that they scroll with it.
void ScrollView::addChild(Node* child, int localZOrder) {
    if (container_ && child != container_) {
        container_->addChild(child, localZOrder);
        return;
    }
    Node::addChild(child, localZOrder);
}

// ---------------------------------------------------------------------------
// Offset

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

// Gives the offset that shows the far right and the top of the content. Scale counts: content 150
// high at scale 2 in a view 100 high gives y = 100 - 300 = -200.
Vec2 ScrollView::getMinContainerOffset() const {
    const Size content = getScrollContentSize();
    const float w = content.width * (container_ ? container_->getScaleX() : 1.f);
    const float h = content.height * (container_ ? container_->getScaleY() : 1.f);
    // Content narrower than the view sits at the left edge; shorter sits at the top.
    return Vec2(std::min(0.f, viewSize_.width - w), viewSize_.height - h);
}

Vec2 ScrollView::getMaxContainerOffset() const {
    const Vec2 min = getMinContainerOffset();
    // Content taller than the view may rise to 0, which shows its bottom. For content 60 high in a
    // view of 100, both limits are 40, which pins it to the top.
    return Vec2(0.f, std::max(0.f, min.y));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 lo = getMinContainerOffset();
    const Vec2 hi = getMaxContainerOffset();
    // NaN is caught first, as min and max would let it through into the container's position.
    auto clamp = [](float v, float a, float b) { return std::isnan(v) ? b : std::min(std::max(v, a), b); };
    return Vec2(clamp(offset.x, lo.x, hi.x), clamp(offset.y, lo.y, hi.y));
}

void ScrollView::setContentOffset(const Vec2& offset, float duration) {
    stopActionByTag(kOffsetActionTag);
    stopDeceleration();
    // Clamped here because the timed move applies its steps without clamping.
    const Vec2 target = clampOffset(offset);
    if (duration > 0.f) {
        Action* glide = ScrollOffsetTo::create(duration, target);
        glide->setTag(kOffsetActionTag);
        runAction(glide);
        return;
    }
    applyOffset(target);
}

void ScrollView::applyOffset(const Vec2& offset) {
    if (!container_) return;
    // An unchanged offset returns early, so the delegate hears of real movement only.
    if (container_->getPosition() == offset) return;
    container_->setPosition(offset);
    onOffsetChanged();
}

void ScrollView::onOffsetChanged() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

// ---------------------------------------------------------------------------
// Touches

void ScrollView::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Outside a running scene just the flag changes; onEnter registers later if it is set.
    if (!isRunning()) return;
    if (enabled)
        registerListener();
    else
        unregisterListener();
}

void ScrollView::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void ScrollView::onEnter() {
    Node::onEnter();
    if (touchEnabled_) registerListener();
}

void ScrollView::unregisterListener() {
    if (!listener_) return;
    Director::getInstance()->getEventDispatcher().removeEventListener(listener_);
    // Gives back the reference taken in registerListener, after the dispatcher has let go of the
    // listener.
    listener_->release();
    listener_ = nullptr;
}

void ScrollView::registerListener() {
    if (listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    // The view keeps a reference of its own, so listener_ stays valid for setSwallowTouches and
    // for the removal.
    listener_->retain();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
}

void ScrollView::onExit() {
    unregisterListener();
    // A drag cut short by leaving the scene ends here, without a glide.
    tracking_ = dragging_ = false;
    stopDeceleration();
    Node::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!touch || !container_ || !isVisibleInTree()) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local)) return false;
    // Touching the view catches moving content: both the timed move and the glide stop at once.
    stopActionByTag(kOffsetActionTag);
    stopDeceleration();
    tracking_ = true;
    dragging_ = false;
    // Unlike dragging_, this stays set after the finger lifts, until the next touch-down clears
    // it.
    touchMoved_ = false;
    touchStart_ = lastTouch_ = touch->getLocation();
    velocity_ = Vec2();
    lastMoveTime_ = now();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || !touch) return;
    const Vec2 location = touch->getLocation();
    if (!dragging_) {
        Vec2 moved = location - touchStart_;
        // Travel across the scroll direction does not count towards the threshold: in a vertical
        // view a move of (30, 4) measures 4.
        if (direction_ == Direction::Vertical) moved.x = 0.f;
        if (direction_ == Direction::Horizontal) moved.y = 0.f;
        if (moved.length() <= kScrollThreshold) return;
        dragging_ = touchMoved_ = true;
        lastTouch_ = location;  // scrolling starts here, without a jump
        lastMoveTime_ = now();
        return;
    }
    // Both points are converted so that the difference is in the view's own units: in a view
    // scaled by 2, a finger travel of 10 scrolls by 5.
    Vec2 delta = convertToNodeSpace(location) - convertToNodeSpace(lastTouch_);
    if (direction_ == Direction::Vertical) delta.x = 0.f;
    if (direction_ == Direction::Horizontal) delta.y = 0.f;
    lastTouch_ = location;
    const Vec2 before = getContentOffset();
    applyOffset(clampOffset(before + delta));
    const double t = now();
    // At least one frame time, so moves that arrive together neither divide by zero nor give a
    // huge speed.
    const float span = static_cast<float>(std::max(t - lastMoveTime_, double(Director::kFrameTime)));
    // Uses the distance the content really moved, after clamping; a finger pushing against an edge
    // gives zero speed and so no glide.
    velocity_ = (getContentOffset() - before) / span;
    lastMoveTime_ = t;
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    // velocity_ dates from the last move and does not fade while the finger rests, hence the check
    // of the time since that move.
    const bool glide = dragging_ && now() - lastMoveTime_ < kRestBeforeLift && velocity_.length() > kGlideStopSpeed;
    dragging_ = false;
    if (glide && isRunning())
        schedule([this](float dt) { decelerate(dt); }, 0.f, kGlideKey);
}

// A cancelled touch leaves the content where it is and starts no glide.
void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    tracking_ = false;
    dragging_ = false;
}

bool ScrollView::isDecelerating() const { return isScheduled(kGlideKey); }

void ScrollView::stopDeceleration() {
    velocity_ = Vec2();
    if (isScheduled(kGlideKey)) unschedule(kGlideKey);
}

void ScrollView::decelerate(float dt) {
    const Vec2 wanted = getContentOffset() + velocity_ * dt;
    const Vec2 reached = clampOffset(wanted);
    applyOffset(reached);
    // An edge stops that axis.
    if (reached.x != wanted.x) velocity_.x = 0.f;
    // Example: offset -3, limit 0, speed 600 and a step of 1/60 s want 7 but reach 0, so the
    // vertical speed becomes 0 while the other axis may glide on.
    if (reached.y != wanted.y) velocity_.y = 0.f;
    // Raising to the power dt makes the decay independent of frame rate. A speed of 1000 falls to
    // about 224 after half a second and 50 after one, and drops under the stop speed at about 1.3
    // seconds.
    velocity_ = velocity_ * std::pow(kGlideDecayPerSecond, dt);
    if (velocity_.length() < kGlideStopSpeed) stopDeceleration();
}

// ---------------------------------------------------------------------------
// Clipping

Rect ScrollView::getViewRectInWorld() const {
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height));
}

void ScrollView::visit(RenderQueue& queue, const AffineTransform& parentWorld, uint8_t parentOpacity,
                       const Color3B& parentColor) {
    if (!isVisible()) return;
    if (!clipping_) {
        Node::visit(queue, parentWorld, parentOpacity, parentColor);
        return;
    }
    // The view's own transform is worked out for the clip rectangle alone; Node::visit is still
    // given the parent's.
    const AffineTransform world = parentWorld * getNodeToParentTransform();
    queue.pushClipRect(world.applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height)));
    Node::visit(queue, parentWorld, parentOpacity, parentColor);
    // Pairs with the push above; left in place, the clip would also cut nodes drawn after this
    // view.
    queue.popClipRect();
}

}  // namespace engine
