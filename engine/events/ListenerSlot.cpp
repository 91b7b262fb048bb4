// A node's one listener; see ListenerSlot.h.
#include "engine/events/ListenerSlot.h"

#include "engine/Director.h"

namespace engine {

namespace {
EventDispatcher& events() { return Director::getInstance()->getEventDispatcher(); }
}  // namespace

void ListenerSlot::putWithSceneGraphPriority(EventListener* listener, Node* node) {
    // Runs before the null test, so putting null simply empties the slot.
    clear();
    if (!listener) return;
    events().addEventListenerWithSceneGraphPriority(listener, node);
    // The link is weak: the dispatcher's retain, taken on the line above, is what keeps the
    // listener alive.
    listener_ = listener;
}

void ListenerSlot::putWithFixedPriority(EventListener* listener, int priority) {
    clear();
    if (!listener) return;
    events().addEventListenerWithFixedPriority(listener, priority);
    listener_ = listener;
}

void ListenerSlot::clear() {
    // A listener already destroyed reads null here and needs no removal.
    if (EventListener* listener = listener_.get()) events().removeEventListener(listener);
    listener_.reset();
}

}  // namespace engine
