/*
 * Keeps the scene tree: ownership and order of children, local transforms, the draw walk, and the
 * enter, exit and cleanup calls. A parent holds one reference to each child and keeps its list
 * sorted by z, then arrival, which visit() relies on to draw in one pass. Setters mark the local
 * transform dirty and the next reader rebuilds it. Adding or removing a child calls its onEnter or
 * onExit when the parent is running; those handlers may change the tree, so such walks use
 * retained snapshots. Actions and schedules live in the director's managers, registered under the
 * node.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {
// Shared by all parents; only the relative order among siblings matters.
unsigned g_nextArrival = 1;

// Children of a node, each retained, so a walk survives changes to the tree.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : nodes_(children) {
        for (Node* n : nodes_) n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};
}  // namespace

Node* Node::create() { return finishCreate(new Node()); }

// The managers are told first, so that none keeps an entry for a dead target.
Node::~Node() {
    Director* director = Director::getInstance();
    director->getActionManager().removeAllActionsFromTarget(this);
    director->getScheduler().unscheduleAllForTarget(this);
    director->getEventDispatcher().removeEventListenersForTarget(this);
    for (Node* child : children_) {
        // A child may outlive this node through someone else's reference, so its back pointer must
        // go before the release.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

// ---------------------------------------------------------------------------
// Children

bool Node::canAddChild(const Node* child) const {
    if (!child) {
        log("Node::addChild: null child ignored (parent '%s')", name_.c_str());
        return false;
    }
    // Needs its own test, as isAncestorOf() does not count a node as its own ancestor.
    if (child == this) {
        log("Node::addChild: node '%s' cannot be its own child", name_.c_str());
        return false;
    }
    if (child->parent_) {
        log("Node::addChild: node '%s' already has a parent", child->name_.c_str());
        return false;
    }
    // The child has no parent at this point, so this catches the root of our own tree, which would
    // close a loop and make every parent walk endless.
    if (child->isAncestorOf(this)) {
        log("Node::addChild: node '%s' is an ancestor of '%s'", child->name_.c_str(), name_.c_str());
        return false;
    }
    if (child->isBeingDestroyed() || isBeingDestroyed()) {
        log("Node::addChild: node is being destroyed; ignored");
        return false;
    }
    return true;
}

// Places the child in the sorted list and leaves references, parent and running state to the
// caller. Both addChild() and setLocalZOrder() come through here.
void Node::insertChild(Node* child, int z) {
    child->localZOrder_ = z;
    child->orderOfArrival_ = g_nextArrival++;
    // The fresh arrival number is the highest, so the child lands behind its equals: with z values
    // 0, 0, 1 in the list, a new 0 goes in at index 2.
    auto pos = std::upper_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
        return a->localZOrder_ < b->localZOrder_ ||
               (a->localZOrder_ == b->localZOrder_ && a->orderOfArrival_ < b->orderOfArrival_);
    });
    children_.insert(pos, child);
}

// Keeps the z the child already has; a null goes on to be logged by canAddChild().
void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!canAddChild(child)) return;
    child->retain();
    child->parent_ = this;
    child->transformDirty_ = true;
    insertChild(child, localZOrder);
    // Comes last, so that the handler already finds the child linked, sorted and retained.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A child that belongs to another parent is about to be refused, so its tag there is left
    // alone.
    if (child && !child->parent_) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child && !child->parent_) child->name_ = name;
    addChild(child, localZOrder);
}

// Looks at direct children only; among duplicates the first in draw order wins.
Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

bool Node::isAncestorOf(const Node* node) const {
    for (const Node* p = node ? node->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

// Takes out one child, in the order onExit, cleanup, unlink, so the handlers still see the parent.
// Without cleanup the child's actions and schedules stay registered, for a node that will be added
// again.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    // An onExit that removes its own node would otherwise come back in here and exit it twice.
    if (child->detaching_) {
        log("Node::removeChild: '%s' is already being removed", child->name_.c_str());
        return;
    }
    child->detaching_ = true;
    child->retain();  // keep it alive through onExit, whatever that does
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    // The handlers may have changed the list, so index can no longer be relied on and the child is
    // looked up again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end() && child->parent_ == this) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->autorelease();  // the parent's reference dies at the end of the frame
    }
    child->detaching_ = false;
    // Balances the retain above; the parent's own reference is left to the autorelease.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        log("Node::removeChild: '%s' is not a child of '%s'", child->name_.c_str(), name_.c_str());
        return;
    }
    detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // onExit handlers may add or remove children; repeat until the list is empty.
    while (!children_.empty()) {
        // The size also stays put when the last child is already being removed, as when its onExit
        // calls this on the parent; the check below ends the loop then too.
        const size_t before = children_.size();
        detachChild(children_.size() - 1, cleanup);
        if (children_.size() >= before) break;  // an onExit put a child back; stop rather than spin
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Moves the node within its parent's list without touching references or calling onExit and
// onEnter. Setting the same z again is not a no-op: with A and B both at 0, A.setLocalZOrder(0)
// draws A after B.
void Node::setLocalZOrder(int z) {
    if (!parent_) {
        localZOrder_ = z;
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_->insertChild(this, z);
}

// ---------------------------------------------------------------------------
// Transform

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

// When set, position names the lower-left corner of the unscaled, unrotated box, while the anchor
// stays the pivot.
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformDirty_ = true;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformDirty_ = true;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}
void Node::setFlippedX(bool flip) {
    flipX_ = flip;
    transformDirty_ = true;
}
void Node::setFlippedY(bool flip) {
    flipY_ = flip;
    transformDirty_ = true;
}

// Rebuilds the cached matrix if a setter has marked it dirty. The result refers to the cache, so a
// rebuild after a later change overwrites what the caller sees; copy it to keep it.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return localTransform_;
    const Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Cancels the anchor offset subtracted below when scale is 1 and rotation 0. At scale 2 with
    // an anchor of 50 points, the corner moves to 50 - 100 = -50 from the position, so the box
    // grows about its anchor.
    if (ignoreAnchorForPosition_) pos += ap;

    // Moving or scaling a node dirties the matrix too, but need not pay for the sine and cosine
    // again.
    if (rotation_ != cachedRotation_) {
        const float rad = rotation_ * kPi / 180.f;
        cachedCos_ = std::cos(rad);
        cachedSin_ = std::sin(rad);
        cachedRotation_ = rotation_;
    }
    const float c = cachedCos_, s = cachedSin_;
    // translate(pos) * rotate(clockwise) * scale * translate(-anchor)
    AffineTransform t;
    // Column (a, b) is where the x axis goes and (c, d) the y axis. At 90 degrees and scale 1, x
    // goes to (0, -1): clockwise with y up.
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    // Chosen so that the anchor lands on pos. A 100 x 50 box anchored at its middle (50, 25), at
    // (200, 100) with scale 2, gets tx = 200 - 100 = 100 and ty = 100 - 50 = 50.
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    // Flips mirror the content box: x -> width - x, y -> height - y.
    if (flipX_) {
        // The offset must use a and b before they change sign. In the example above tx becomes 100
        // + 2 * 100 = 300 and a becomes -2, so x = 0 lands on 300 and x = 100 on 100: the same
        // box, mirrored.
        t.tx += t.a * contentSize_.width;
        t.ty += t.b * contentSize_.width;
        t.a = -t.a;
        t.b = -t.b;
    }
    if (flipY_) {
        t.tx += t.c * contentSize_.height;
        t.ty += t.d * contentSize_.height;
        t.c = -t.c;
        t.d = -t.d;
    }
    localTransform_ = t;
    transformDirty_ = false;
    return localTransform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

// The AR forms measure from the anchor instead of the lower-left corner: (0, 0) gives the anchor's
// place in the world.
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

// In the parent's space, from the content size alone; children that stick out do not widen it.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---------------------------------------------------------------------------
// Appearance

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Gives the opacity outside a draw, under the same cascade rule as visit(): the walk ends at the
// first parent that does not cascade, whatever lies above it. An opacity of 200 under a cascading
// parent at 128 gives 200 * 128 / 255 = 100, rounded down.
uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value = value * p->opacity_ / 255;
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// ---------------------------------------------------------------------------
// Drawing

void Node::visit(RenderQueue& queue, const AffineTransform& parentWorld, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Skips the whole subtree, not just this node's own drawing.
    if (!visible_) return;
    // Built from the caller's transform rather than the parent chain, so a draw can start from a
    // root placed elsewhere.
    const AffineTransform world = parentWorld * getNodeToParentTransform();
    const uint8_t opacity = static_cast<uint8_t>(unsigned(opacity_) * parentOpacity / 255);
    const Color3B color(static_cast<uint8_t>(unsigned(color_.r) * parentColor.r / 255),
                        static_cast<uint8_t>(unsigned(color_.g) * parentColor.g / 255),
                        static_cast<uint8_t>(unsigned(color_.b) * parentColor.b / 255));
    // A node that does not cascade hands down full values, so its children start afresh and also
    // escape what its own parents passed in.
    const uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    const Color3B childColor = cascadeColor_ ? color : Color3B::WHITE;
    size_t i = 0;
    // The list is sorted, so the negative z values come first: children at -1, 0 and 2 draw as -1,
    // this node, 0, 2. Both loops share i.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(queue, world, childOpacity, childColor);
    draw(queue, world, opacity, color);
    for (; i < children_.size(); ++i) children_[i]->visit(queue, world, childOpacity, childColor);
}

// ---------------------------------------------------------------------------
// Lifetime

void Node::onEnter() {
    // Set before the walk, so a child added by a handler is entered by addChild() itself; the
    // running_ test below then keeps it from being entered twice.
    running_ = true;
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this && !child->running_) child->onEnter();
}

// Children leave first and the flag drops last. A child that a handler removes meanwhile still
// gets its onExit from detachChild(), and the parent test then skips it here.
void Node::onExit() {
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this && child->running_) child->onExit();
    running_ = false;
}

// Stops actions and schedules through the whole subtree, whether or not it is running.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes()) child->cleanup();
}

// ---------------------------------------------------------------------------
// Actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action on '%s'", name_.c_str());
        return nullptr;
    }
    // The destructor clears this target from the managers once; an action added after that would
    // be left with a dead target. schedule() refuses for the same reason.
    if (isBeingDestroyed()) {
        log("Node::runAction: node '%s' is being destroyed; action ignored", name_.c_str());
        return nullptr;
    }
    Director::getInstance()->getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager().removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager().getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------------------
// Schedules

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    if (isBeingDestroyed()) {
        log("Node::schedule: node '%s' is being destroyed; '%s' ignored", name_.c_str(), key.c_str());
        return;
    }
    Director::getInstance()->getScheduler().schedule(std::move(callback), this, interval, repeat, delay, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler().unschedule(key, this); }
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler().unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler().isScheduled(key, this);
}

// ---------------------------------------------------------------------------
// Pausing

void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

// Overwrites each child's own flag and remembers nothing: a child paused by itself before a
// recursive pause is running again after the recursive resume.
void Node::pauseRecursive(bool recursive) {
    paused_ = true;
    if (recursive)
        for (Node* child : children_) child->pauseRecursive(true);
}

void Node::resumeRecursive(bool recursive) {
    paused_ = false;
    if (recursive)
        for (Node* child : children_) child->resumeRecursive(true);
}

}  // namespace engine
