// The privacy-policy button strip; see YinSiZhengCeShuPingView.h.
#include "privacy/YinSiZhengCeShuPingView.h"

#include <new>

#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSoundManager.h"
#include "core/TouchArea.h"
#include "engine/events/Touch.h"

using namespace engine;

// Loads the strip's layout, shows its tag-1 buttons and asks the host for the policy page after a
// completed tap. onRun() has to set the UI node first, because container() looks the button box up
// from it each time. A press is kept as the click node and acts only if the finger lifts over that
// same button.
YinSiZhengCeShuPingView* YinSiZhengCeShuPingView::create() {
    return finishCreate(new (std::nothrow) YinSiZhengCeShuPingView());
}

void YinSiZhengCeShuPingView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio(kLayout, ALIGN_CENTER_BOTTOM, SCALE_FULL_X, 680, 1024);
    addChild(ui);
    setUINode(ui);
    addAction();
}

Node* YinSiZhengCeShuPingView::container() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("yinsizhengce") : nullptr;
}

void YinSiZhengCeShuPingView::addAction() {
    Node* box = container();
    if (!box) return;
    for (Node* variant : box->getChildren()) {
        variant->setVisible(variant->getTag() == kShownTag);
        TouchArea::widen(variant);
    }
}

bool YinSiZhengCeShuPingView::onTouchBegan(Touch* touch, Event*) {
    // Forgets the button of the touch before, so a press that misses leaves nothing for
    // onTouchEnded() to act on.
    setClickNode(nullptr);
    Node* box = container();
    if (!box) return false;
    for (Node* variant : box->getChildren()) {
        if (getIsClickNode(variant, touch->getLocation())) {
            setClickNode(variant);
            return true;
        }
    }
    return false;
}

void YinSiZhengCeShuPingView::onTouchEnded(Touch* touch, Event*) {
    Node* clicked = getClickNode();
    // Sliding off the button before lifting cancels the tap: no sound, no effect and no call to
    // the host.
    if (!clicked || !getIsClickNode(clicked, touch->getLocation())) return;
    TikoSoundManager::getInstance()->onPlayEffect("doudou.mp3");
    TikoEffectManager::getInstance()->playToFlatToInit(clicked, 1.f, 1.f);  // back to its layout size
    TikoSDKManager::onYinSiZhengCe();
}
