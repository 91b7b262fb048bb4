// Listeners registered with the event dispatcher. A scene-graph listener is
// bound to a node and served in the node's draw order, topmost first; a fixed
// listener has a non-zero priority (below 0: before every scene-graph
// listener, above 0: after them).
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/events/Event.h"

namespace engine {

class Node;
class Touch;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, Keyboard };

    Kind getKind() const { return kind_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isRegistered() const { return registered_; }
    Node* getAssociatedNode() const { return node_.get(); }
    int getFixedPriority() const { return fixedPriority_; }  // 0 for scene-graph listeners

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    bool sceneGraph_ = false;
    WeakPtr<Node> node_;
    int fixedPriority_ = 0;
    unsigned order_ = 0;  // registration order, to keep equal priorities stable
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();  // autoreleased

    // A listener that claims a touch (began returns true) while swallowing
    // ends the walk: nobody after it sees that touch.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();  // autoreleased

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

}  // namespace engine
