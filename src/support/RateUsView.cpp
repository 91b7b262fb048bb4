// The rate-us button; see RateUsView.h.
#include "support/RateUsView.h"

#include <new>

#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSDKManager.h"
#include "core/TouchArea.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// Shows a single button with a fixed picture and passes a tap on it to the host's common action.
// The press remembers the button as the click node, and the release counts only if it also ends on
// the button, so sliding off cancels the tap.
RateUsView* RateUsView::create() { return finishCreate(new (std::nothrow) RateUsView()); }

void RateUsView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_RIGHT_BOTTOM, SCALE_FULL_X);
    setUINode(ui);
    addChild(ui);
    auto* button = dynamic_cast<Sprite*>(ui->getChildByName("common"));
    TouchArea::widen(button);
    Texture2D* texture = TextureCache::getInstance().addImage(kPicture);
    if (!button || !texture) {
        // The view stays in place. The touch handlers look the button up by name, so if only the
        // picture failed it keeps the layout's own one and still works.
        log("RateUsView: no button to show %s", kPicture);
        return;
    }
    button->setTexture(texture);
}

bool RateUsView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    Node* button = getUINode() ? getUINode()->getChildByName("common") : nullptr;
    if (!getIsClickNode(button, touch->getLocation())) return false;
    setClickNode(button);
    return true;
}

void RateUsView::onTouchEnded(Touch* touch, Event*) {
    Node* button = getClickNode();
    // Cleared before the test below, so a release off the button forgets the press as well.
    setClickNode(nullptr);
    if (!button || !getIsClickNode(button, touch->getLocation())) return;
    TikoEffectManager::getInstance()->playToFlatToInit(button, 1.f, 1.f);  // back to its layout size
    TikoSDKManager::onCommon();
}
