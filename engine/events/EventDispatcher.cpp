/*
 * Routes touches and keys to registered listeners: fixed priorities below zero first, then
 * scene-graph listeners from the topmost node down, then the other fixed ones. A touch is offered
 * in that order when it begins, and those that claim it are kept in claimed_, which alone receives
 * its moves and its end. Callbacks may add or remove listeners, so a dispatch walks a retained
 * copy and removal only clears registered_. The entries leave the lists in compact(), which runs
 * once the dispatching_ depth is back at zero.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Numbers nodes in the order they are drawn: children below z 0, the node
// itself, then the other children.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by z, as the loop stops at the first one that isn't
    // negative. A node with children at z -1 and 0 gives the first child 0, itself 1 and the
    // second child 2, so a higher number is drawn later and lies on top.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order, next);
}

// Keeps a list of retained listeners alive for the length of a walk.
class Retained {
public:
    // Takes the list by value, so callbacks can change the dispatcher's own lists without
    // disturbing the walk.
    explicit Retained(std::vector<EventListener*> list) : list_(std::move(list)) {
        for (EventListener* l : list_) l->retain();
    }
    ~Retained() {
        for (EventListener* l : list_) l->release();
    }
    const std::vector<EventListener*>& list() const { return list_; }

private:
    std::vector<EventListener*> list_;
};

}  // namespace

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    registerListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // The sign decides whether a fixed listener runs before or after the scene graph; 0 names
    // neither side and is refused.
    if (!listener || priority == 0) {
        log("EventDispatcher: a fixed listener needs a listener and a non-zero priority");
        return;
    }
    registerListener(listener, nullptr, priority);
}

void EventDispatcher::registerListener(EventListener* listener, Node* node, int priority) {
    // The flag lives on the listener itself, so it must be removed before it can be registered
    // again, on another node or with another priority.
    if (listener->registered_) {
        log("EventDispatcher: listener %p is already registered", static_cast<void*>(listener));
        return;
    }
    // This reference belongs to listeners_ and is given back in compact().
    listener->retain();
    listener->registered_ = true;
    listener->sceneGraph_ = node != nullptr;
    listener->node_ = node;
    listener->fixedPriority_ = priority;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    // During a dispatch the entry stays in the list, and the cleared flag is enough for isServable
    // to skip it in the running walk.
    if (dispatching_ == 0) compact();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    bool any = false;
    for (EventListener* l : listeners_) {
        // A listener whose node is already gone reads null here too.
        if (l->registered_ && l->sceneGraph_ && (l->node_.get() == node || !l->node_)) {
            l->registered_ = false;
            any = true;
        }
    }
    if (any && dispatching_ == 0) compact();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : listeners_) l->registered_ = false;
    if (dispatching_ == 0) compact();
}

size_t EventDispatcher::getListenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const EventListener* l) { return l->registered_; }));
}

void EventDispatcher::compact() {
    auto gone = [](EventListener* l) { return !l->registered_; };
    // Both lists hold references of their own, so a removed listener that had claimed the touch is
    // released once for each.
    for (auto* list : {&claimed_, &listeners_}) {
        std::vector<EventListener*> dropped;
        // A partition keeps the removed pointers intact at the tail, where they can still be
        // released, and being stable it keeps the claim and registration order of the rest.
        auto it = std::stable_partition(list->begin(), list->end(), [&](EventListener* l) { return !gone(l); });
        dropped.assign(it, list->end());
        // Erased before the release, which may destroy the listener, so that the list never holds
        // a dangling pointer.
        list->erase(it, list->end());
        for (EventListener* l : dropped) l->release();
    }
}

// Asked again just before each callback, because an earlier listener in the same walk may have
// removed or disabled this one, or paused its node. A scene-graph listener whose node is gone
// reads null and is skipped.
bool EventDispatcher::isServable(const EventListener* l) const {
    if (!l->registered_ || !l->enabled_) return false;
    if (!l->sceneGraph_) return true;
    const Node* node = l->node_.get();
    return node && node->isRunning() && !node->isPaused();
}

std::vector<EventListener*> EventDispatcher::orderedListeners(bool touch) const {
    const auto kind = touch ? EventListener::Kind::TouchOneByOne : EventListener::Kind::Keyboard;
    std::unordered_map<const Node*, int> drawOrder;
    int next = 0;
    // Numbered afresh for each dispatch, so changes to the tree or to z orders count from the next
    // event on.
    if (root_) numberInDrawOrder(root_, drawOrder, next);
    auto rank = [&](const EventListener* l) {
        auto it = drawOrder.find(l->node_.get());
        // Nodes not reached from root_ get -1, below any drawn node, so their listeners come last
        // among the scene-graph ones.
        return it == drawOrder.end() ? -1 : it->second;
    };

    std::vector<EventListener*> before, graph, after;
    for (EventListener* l : listeners_) {
        if (l->kind_ != kind || !l->registered_) continue;
        if (l->sceneGraph_) graph.push_back(l);
        else if (l->fixedPriority_ < 0) before.push_back(l);
        else after.push_back(l);
    }
    // Lower priorities run first: fixed listeners at 3, -1 and -2 give -2, -1, the scene graph,
    // then 3. Equal priorities keep registration order.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_ : a->order_ < b->order_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // Topmost first; listeners on the same node in registration order.
    std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
        const int ra = rank(a), rb = rank(b);
        return ra != rb ? ra > rb : a->order_ < b->order_;
    });
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, const Vec2& location) {
    if (phase == TouchPhase::Began) {
        // The old touch has to be cancelled before touch_ is overwritten, because deliver() reads
        // touch_ and claimed_ to tell its claimers.
        if (touch_) deliver(TouchPhase::Cancelled);  // only one touch is tracked
        touch_ = Touch::create(++nextTouchId_, location);
        touch_->retain();
    } else {
        if (!touch_) return;  // a move or lift with no touch held
        // Moved before delivery, so that listeners already see the new position.
        touch_->moveTo(location);
    }
    deliver(phase);
}

void EventDispatcher::deliver(TouchPhase phase) {
    ++dispatching_;
    Touch* touch = touch_;
    // A callback may dispatch again and so release touch_; this local reference keeps the touch
    // valid until the delivery ends.
    touch->retain();
    EventTouch event(phase);

    if (phase == TouchPhase::Began) {
        for (EventListener* l : claimed_) l->release();
        claimed_.clear();
        Retained walk(orderedListeners(true));
        for (EventListener* base : walk.list()) {
            if (!isServable(base)) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            if (!l->onTouchBegan) continue;
            event.setCurrentTarget(l->node_.get());
            if (!l->onTouchBegan(touch, &event)) continue;
            // Its swallow flag then has no effect either, and the touch goes on to the next
            // listener.
            if (!l->registered_) continue;  // removed itself while claiming
            l->retain();
            claimed_.push_back(l);
            // Later listeners aren't asked and so hear nothing more of this touch. If A claims
            // without swallowing and B claims and swallows, claimed_ is A, B, and a C below them
            // is left out.
            if (l->isSwallowTouches()) break;
        }
    } else {
        // Walks a copy, since a callback that removes listeners or starts another touch can change
        // claimed_.
        Retained walk(claimed_);
        for (EventListener* base : walk.list()) {
            if (!isServable(base)) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            event.setCurrentTarget(l->node_.get());
            if (phase == TouchPhase::Moved && l->onTouchMoved) l->onTouchMoved(touch, &event);
            if (phase == TouchPhase::Ended && l->onTouchEnded) l->onTouchEnded(touch, &event);
            if (phase == TouchPhase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(touch, &event);
        }
    }

    // The touch is over: its claims are released, and with touch_ null any further move or lift is
    // ignored until the next Began.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (EventListener* l : claimed_) l->release();
        claimed_.clear();
        if (touch_ == touch) {
            touch_->release();
            touch_ = nullptr;
        }
    }
    touch->release();
    if (--dispatching_ == 0) compact();
}

// Keys have no claiming: each servable keyboard listener with a matching callback is called, and
// none can stop the key from reaching the next.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    ++dispatching_;
    EventKeyboard event(key, pressed);
    Retained walk(orderedListeners(false));
    for (EventListener* base : walk.list()) {
        if (!isServable(base)) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        event.setCurrentTarget(l->node_.get());
        auto& callback = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (callback) callback(key, &event);
    }
    // The walk still holds its references here, so a listener that compact() drops lives at least
    // until this function returns.
    if (--dispatching_ == 0) compact();
}

}  // namespace engine
