// The support dialog; see KeFuView.h.
#include "support/KeFuView.h"

#include <new>

#include "core/PublisherSettings.h"
#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoUiLayer.h"
#include "core/TouchArea.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "engine/render/Label.h"
#include "state/TikoLocalManager.h"

using namespace engine;

// Shows the support dialog over a grey layer and keeps its toggle in step with the stored
// permission flag. The layout must be set as the UI node before the e-mail line and the toggle are
// set up, because both find their nodes through it. Afterwards a press on a toggle button writes
// the flag and swaps the buttons at once, while a press on the close button is only remembered and
// acted on at release.
KeFuView* KeFuView::create() { return finishCreate(new (std::nothrow) KeFuView()); }

void KeFuView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    if (!LayoutReader::isLoaded(ui)) return failBuild("KeFuView", kLayout);  // a veil with no close button traps
    addGrayLayer();
    // Same place on screen, but scaled about the canvas's middle.
    const Size canvas = ui->getContentSize();
    // Moving the anchor to the middle alone would shift the picture, so half the scaled size is
    // added to the position. This assumes the anchor was at the bottom-left corner: a 680 x 1024
    // canvas at scale 0.5 moves by 170 and 256.
    ui->setAnchorPoint(Vec2(0.5f, 0.5f));
    ui->setPosition(ui->getPosition() + Vec2(canvas.width * ui->getScaleX() / 2.f, canvas.height * ui->getScaleY() / 2.f));
    setUINode(ui);
    addChild(ui);
    TouchArea::widenChildren(ui, {"close", "btn_agree", "btn_disagree"});
    addSupportEmail();
    showToggle(TikoLocalManager::getInstance()->getIsAuthority());
}

void KeFuView::addSupportEmail() {
    // The address is the build's setting, on the text picture's free last
    // line; a build without one shows nothing there.
    const std::string& email = PublisherSettings::getSupportEmail();
    Node* text = child("neirong");
    if (email.empty() || !text) return;
    Label* label = Label::create(email, kEmailFontSize);
    if (!label) return;
    label->setName("email");
    label->setTextColor(Color3B(0x4a, 0x2c, 0x3c));  // the palette's outline plum, as the lines above
    label->setAnchorPoint(Vec2(0.f, 0.5f));
    // In the text picture's own space: x 0 is its left edge, and the anchor puts the label's
    // middle at this height.
    label->setPosition(Vec2(0.f, kEmailLineY));
    text->addChild(label);
}

Node* KeFuView::child(const char* name) const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(name) : nullptr;
}

void KeFuView::showToggle(bool authority) {
    if (Node* agree = child("btn_agree")) agree->setVisible(!authority);
    if (Node* disagree = child("btn_disagree")) disagree->setVisible(authority);
}

bool KeFuView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    // While closing, the touch is still claimed but picks nothing, so the flag cannot change and
    // the release does not ask for a second removal.
    if (getIsClose()) return true;
    const Vec2 p = touch->getLocation();
    if (Node* close = child("close"); getIsClickNode(close, p)) {
        setClickNode(close);
    } else if (getIsClickNode(child("btn_agree"), p)) {
        TikoLocalManager::getInstance()->setIsAuthority(true);
        showToggle(true);
        // The pressed button is hidden by now, so the animation plays on the one that took its
        // place.
        TikoEffectManager::getInstance()->playToFlatToInit(child("btn_disagree"), 1.f, 1.f);
    } else if (getIsClickNode(child("btn_disagree"), p)) {
        TikoLocalManager::getInstance()->setIsAuthority(false);
        showToggle(false);
        TikoEffectManager::getInstance()->playToFlatToInit(child("btn_agree"), 1.f, 1.f);
    }
    return true;
}

void KeFuView::onTouchEnded(Touch*, Event*) {
    if (!getClickNode()) return;
    setClickNode(nullptr);
    TikoUiLayer::getInstance()->removeSUINode(this, ADD_UI_NODE, nullptr);
}
