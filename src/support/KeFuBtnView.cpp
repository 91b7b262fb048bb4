// The support button; see KeFuBtnView.h.
#include "support/KeFuBtnView.h"

#include <new>

#include "core/TikoReaderManager.h"
#include "core/TikoUiLayer.h"
#include "core/TouchArea.h"
#include "engine/events/Touch.h"
#include "support/KeFuView.h"

using namespace engine;

// Shows one button from its layout and opens the support dialog in two steps: the press is matched
// against the button and remembered as the click node, and the release acts on that memory.
KeFuBtnView* KeFuBtnView::create() { return finishCreate(new (std::nothrow) KeFuBtnView()); }

void KeFuBtnView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_LEFT_TOP, SCALE_SMALL);
    setUINode(ui);
    addChild(ui);
    if (Node* button = ui->getChildByName("kefu")) {
        button->setScale(1.f);
        TouchArea::widen(button);
    }
}

bool KeFuBtnView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    Node* button = getUINode() ? getUINode()->getChildByName("kefu") : nullptr;
    if (!getIsClickNode(button, touch->getLocation())) return false;
    setClickNode(button);
    return true;
}

void KeFuBtnView::onTouchEnded(Touch*, Event*) {
    // Only the press was tested against the button; where the finger lifts does not matter.
    if (!getClickNode()) return;
    // Forgotten before the dialog opens, so one press opens one dialog at most.
    setClickNode(nullptr);
    if (KeFuView* dialog = KeFuView::create()) TikoUiLayer::getInstance()->addSUINode(dialog, ADD_UI_NODE);
}
