// The one event listener a node keeps while it is on stage (a layer's back
// key, a view's touches). Putting a new one removes the one held before, so a
// node that enters the stage twice never holds two, and the slot removes what
// it still holds when it goes, so no listener outlives its node.
//
// Design note: the dispatcher owns the listener; the slot only links to it,
// weakly, so after a director reset has dropped every listener it reads null.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

namespace engine {

class Node;

class ListenerSlot {
public:
    ListenerSlot() = default;
    ~ListenerSlot() { clear(); }
    ListenerSlot(const ListenerSlot&) = delete;
    ListenerSlot& operator=(const ListenerSlot&) = delete;

    // Removes the listener held before, then registers this one and holds it.
    void putWithSceneGraphPriority(EventListener* listener, Node* node);
    void putWithFixedPriority(EventListener* listener, int priority);
    void clear();  // removes the held listener, if any, from the dispatcher
    EventListener* get() const { return listener_.get(); }  // null when none is held

private:
    WeakPtr<EventListener> listener_;
};

}  // namespace engine
