// A holder of menu items that answers taps. The item under the finger is
// selected on touch-down, follows the finger while it moves, and is activated
// when the finger lifts over it. The menu claims and swallows a touch only
// when it lands on an enabled, shown item.
#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

class Menu : public Node {
public:
    // Autoreleased; window-sized, standing at the window centre, so items
    // placed at (0, 0) sit in the middle of the screen.
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;
    bool init() override;

private:
    MenuItem* itemForTouch(const Touch* touch) const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();

    EventListenerTouchOneByOne* listener_ = nullptr;  // owned by the dispatcher once registered
    WeakPtr<MenuItem> selected_;
    bool enabled_ = true;
};

}  // namespace engine
