// Routes the one tracked touch and key presses to listeners.
// For a touch-down the walk is: fixed priorities below 0 (lowest first), then
// scene-graph listeners from the topmost node down, then fixed priorities
// above 0. Listeners that claimed the touch get its moves and its end or
// cancel. Disabled or removed listeners, and listeners whose node is not on
// stage or is paused, are skipped.
#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "engine/events/Event.h"

namespace engine {

class EventListener;
class Node;
class Touch;

class EventDispatcher {
public:
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);  // retains the listener
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);    // priority != 0
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    size_t getListenerCount() const;

    // One touch at a time: a touch-down while another touch is held cancels
    // the held one first. Points are in window coordinates (y up).
    void dispatchTouch(TouchPhase phase, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);
    bool isTouchActive() const { return touch_ != nullptr; }

    // The root whose draw order ranks scene-graph listeners.
    void setRoot(Node* root) { root_ = root; }

private:
    // node set: a scene-graph listener; otherwise a fixed one of that priority.
    void registerListener(EventListener* listener, Node* node, int priority);
    bool isServable(const EventListener* listener) const;
    std::vector<EventListener*> orderedListeners(bool touch) const;
    void deliver(TouchPhase phase);
    void compact();

    std::vector<EventListener*> listeners_;  // retained
    std::vector<EventListener*> claimed_;    // retained
    Touch* touch_ = nullptr;                 // retained while held
    Node* root_ = nullptr;
    unsigned nextOrder_ = 1;
    int dispatching_ = 0;
    int nextTouchId_ = 0;
};

}  // namespace engine
