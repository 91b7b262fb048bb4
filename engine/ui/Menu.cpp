/*
 * Turns a touch into selection and activation of the menu's child items. Entering the scene
 * registers a touch listener whose callbacks feed the touch handlers; leaving it removes the
 * listener. Touch-down picks an item through itemForTouch, moves repeat that hit test and shift
 * the selection, and lifting activates what is still selected. The selection is held weakly, so it
 * reads as null once the item is gone.
 */
#include "engine/ui/Menu.h"

#include "engine/Director.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/ui/MenuItem.h"

namespace engine {
Menu* Menu::create() { return finishCreate(new Menu()); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    if (!menu) return nullptr;
    for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    const Size win = Director::getInstance()->getWinSize();
    // With the anchor ignored, the position places the menu's origin: in a 960 x 640 window a
    // child at (0, 0) lands at (480, 320).
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(Vec2(win.width / 2, win.height / 2));
    return true;
}

void Menu::onEnter() {
    Node::onEnter();
    if (listener_) return;
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    l->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    l->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    l->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, this);
    listener_ = l;
}

void Menu::onExit() {
    if (listener_) {
        Director::getInstance()->getEventDispatcher().removeEventListener(listener_);
        listener_ = nullptr;
    }
    // With the listener gone no end of the touch will arrive, so a pressed item is put back to its
    // normal state here.
    if (MenuItem* item = selected_.get()) item->unselected();
    selected_.reset();
    Node::onExit();
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {  // topmost first
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch);
    // Returning false leaves the touch unclaimed, so swallowing does not apply to it.
    if (!item) return false;
    selected_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItem* now = itemForTouch(touch);
    MenuItem* before = selected_.get();
    // Sliding off the items gives null here, which clears the selection; sliding back onto one
    // selects it again.
    if (now == before) return;
    if (before) before->unselected();
    selected_ = now;
    if (now) now->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    MenuItem* item = selected_.get();
    // Cleared before activate(), whose callback may take the menu apart; no member is used after
    // that call.
    selected_.reset();
    if (!item) return;
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled() {
    if (MenuItem* item = selected_.get()) item->unselected();
    selected_.reset();
}

}  // namespace engine
