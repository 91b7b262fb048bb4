// A window onto a larger node (the container) that the player drags. The
// content offset is the container's position inside the view: 0 shows the
// container's lower-left corner at the view's lower-left corner, and the
// offset is kept between getMinContainerOffset() and getMaxContainerOffset().
// Design note: the touch-down, move and up handlers are public and take the
// touch as it comes, so an owner with its own listener can forward touches
// (its listener claims, the scroll view scrolls); the scroll view's own
// listener is optional (setTouchEnabled). What lies outside the view is
// clipped by a clip rectangle pushed around the container's drawing.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class Event;
class ScrollView;
class Touch;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}  // after every change of the offset
    virtual void scrollViewDidZoom(ScrollView* view) {}    // never called: the view does not zoom
};

class ScrollView : public Node {
public:
    enum class Direction { Horizontal, Vertical, Both };

    // container may be null: an empty node is made. Autoreleased.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    // --- Sizes ------------------------------------------------------------------
    // The visible window; also this node's own content size.
    const Size& getViewSize() const { return viewSize_; }
    void setViewSize(const Size& size);
    // The scrolled content: this sets the container's size (not this node's,
    // which stays the view size). Read it back with getScrollContentSize().
    void setContentSize(const Size& size) override;
    Size getScrollContentSize() const;
    Node* getContainer() const { return container_; }
    // Children added to the view go into the container, so they scroll.
    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void setContainer(Node* container);  // replaces (and removes) the old one

    Direction getDirection() const { return direction_; }
    virtual void setDirection(Direction direction) { direction_ = direction; }

    // --- Offset -------------------------------------------------------------------
    Vec2 getContentOffset() const;
    // Clamped to [min, max]. With a duration above 0 the container glides
    // there (a drag stops the glide); otherwise it jumps.
    void setContentOffset(const Vec2& offset, float duration = 0.f);
    // The smallest offset shows the container's top-right end; the largest is
    // (0, 0). When the content is smaller than the view on an axis, both are
    // the offset that puts its top or left edge at the view's.
    Vec2 getMinContainerOffset() const;
    Vec2 getMaxContainerOffset() const;
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }  // this touch has scrolled
    bool isDecelerating() const;
    bool isTracking() const { return tracking_; }  // a touch taken by onTouchBegan is still down

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }  // not owned; must outlive the view
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // --- Touches --------------------------------------------------------------------
    // True (the touch is taken) when it lands inside the visible view.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // The view's own scene-graph listener, registered while on stage (on by default).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // A drag moves the content only once the finger is this far (window
    // points) from where it went down; a shorter touch counts as a tap.
    static constexpr float kScrollThreshold = 10.f;

    // --- Clipping -------------------------------------------------------------------
    void setClippingToBounds(bool clip) { clipping_ = clip; }
    bool isClippingToBounds() const { return clipping_; }
    // The view rectangle in window points (through every parent transform).
    Rect getViewRectInWorld() const;

    void visit(RenderQueue& queue, const AffineTransform& parentWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    void onEnter() override;
    void onExit() override;

protected:
    ScrollView() = default;
    ~ScrollView() override;
    bool initScrollView(const Size& viewSize, Node* container);

    // Called after every change of the offset; the table view lays out cells here.
    virtual void onOffsetChanged();
    // Moves the container without clamping or stopping a glide.
    void applyOffset(const Vec2& offset);
    Vec2 clampOffset(const Vec2& offset) const;

private:
    friend class ScrollOffsetTo;
    void registerListener();
    void unregisterListener();
    void stopDeceleration();
    void decelerate(float dt);

    Size viewSize_;
    Node* container_ = nullptr;  // a child; the parent's reference keeps it
    Direction direction_ = Direction::Both;
    ScrollViewDelegate* delegate_ = nullptr;
    bool clipping_ = true;
    bool touchEnabled_ = true;
    bool swallow_ = true;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained while registered

    // The touch in progress
    bool tracking_ = false;
    bool dragging_ = false;
    bool touchMoved_ = false;
    Vec2 touchStart_;       // window points
    Vec2 lastTouch_;        // window points
    Vec2 velocity_;         // points per second in the view's space, for the glide after release
    double lastMoveTime_ = 0.0;
};

}  // namespace engine
