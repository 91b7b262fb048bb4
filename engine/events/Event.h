// Events handed to listeners with the touch or key.
#pragma once

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The keys the game listens to. The back key is Escape on the desktop and the
// back button on Android.
enum class KeyCode { Unknown, Back, Menu, Enter, Space };

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // The node of the listener being called, or null for a fixed-priority listener.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    explicit EventTouch(TouchPhase phase) : Event(Type::Touch), phase_(phase) {}
    TouchPhase getPhase() const { return phase_; }

private:
    TouchPhase phase_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

}  // namespace engine
