// The padlock badge; see LockView.h.
#include "locks/LockView.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// Builds the badge as a view with one named sprite, which a change of picture removes by name and
// adds afresh.
LockView* LockView::create() { return finishCreate(new (std::nothrow) LockView()); }

void LockView::onEnter() { Node::onEnter(); }  // not TikoBaseView's: no listener, no tick
void LockView::onExit() { Node::onExit(); }

void LockView::addLockPng(bool) {
    // Named before the picture is tried, so a badge without one is still found by name.
    setName(kViewName);
    Sprite* lock = Sprite::create(kLockPicture);
    if (!lock) {
        log("LockView: no picture %s", kLockPicture);
        return;
    }
    lock->setName(kLockName);
    lock->setPosition(0.f, 0.f);
    addChild(lock);
}

void LockView::changeLockPng(bool) {
    removeChildByName(kLockName, true);
    addLockPng(false);
}
