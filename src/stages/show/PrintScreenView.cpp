// The saved-picture pop-up; see PrintScreenView.h.
#include "stages/show/PrintScreenView.h"

#include <new>

#include "core/TikoEffectLayer.h"
#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "stages/show/PrintScreenManager.h"

using namespace engine;

PrintScreenView* PrintScreenView::create() { return finishCreate(new (std::nothrow) PrintScreenView()); }

// Finds nothing until onRun has called setUINode.
Node* PrintScreenView::child(const char* name) const {
    return getUINode() ? getUINode()->getChildByName(name) : nullptr;
}

void PrintScreenView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_FULL);
    // Checked before the sound and the dimming, so a failed build plays and adds nothing.
    if (!LayoutReader::isLoaded(ui)) {
        failBuild("PrintScreenView", kLayout);
        return;
    }
    TikoSoundManager::getInstance()->onPlayEffect(kSound);
    const Size win = Director::getInstance()->getWinSize();
    if (Sprite* dim = Sprite::create(kBackground)) {
        dim->setScale(TikoScreenManager::getInstance()->getScreenBigScale680_1024());
        dim->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(dim);
    }
    // Needed before the first child() call below, which searches this node.
    setUINode(ui);
    addChild(ui);

    // The full-window picture fills the frame's "core" area.
    Node* png = child("png");
    Node* core = child("core");
    // Called even if the frame's nodes are missing: it also makes this the manager's current,
    // unsaved capture, the one "photo" will write.
    RenderTexture* picture = PrintScreenManager::getInstance()->printScreen();
    if (picture && png && core && win.width > 0 && win.height > 0) {
        // The manager reuses one capture and retains it, so taking it off its old parent does not
        // free it.
        picture->removeFromParentAndCleanup(true);  // still in the last pop-up's frame, if that one is kept
        const Size frame = png->getContentSize();
        picture->setPosition(Vec2(frame.width / 2, frame.height / 2));
        const Size area = core->getContentSize();
        // The capture is as large as the window, so each axis is scaled by itself: a core 540 wide
        // at scale 1 in a window 1080 wide gives 0.5.
        picture->setScale(area.width * core->getScaleX() / win.width, area.height * core->getScaleY() / win.height);
        png->addChild(picture);
    }

    // The layout is stretched to the window; the buttons keep their proportions.
    const float sx = ui->getScaleX(), sy = ui->getScaleY();
    // The larger axis is reduced to match the smaller. With sx 2 and sy 1.5 the button's own x
    // scale becomes 0.75, and 2 * 0.75 = 1.5 on both axes. Scales of zero or less are skipped, as
    // they would spoil the division.
    for (const char* name : {"close", "email", "photo"}) {
        Node* button = child(name);
        if (!button || sx <= 0.f || sy <= 0.f) continue;
        if (sx > sy)
            button->setScaleX(sy / sx);
        else
            button->setScaleY(sx / sy);
    }
    Node* email = child("email");
    Node* photo = child("photo");
    if (email && photo) {
        email->setVisible(false);
        // Halfway between the two: email at 200 and photo at 400 put photo at 300.
        photo->setPositionX(email->getPositionX() + (photo->getPositionX() - email->getPositionX()) * 0.5f);
    }
}

// The effect layer is hidden only here, after onRun has taken the picture, because printScreen
// draws that layer too.
void PrintScreenView::onEnter() {
    TikoBaseView::onEnter();
    registerTouchListener(kTouchPriority);  // replaces the drawing-order one
    TikoEffectLayer::getInstance()->setVisible(false);
}

void PrintScreenView::onExit() {
    TikoEffectLayer::getInstance()->setVisible(true);
    TikoBaseView::onExit();
}

// Only remembers the button under the finger; the action waits for onTouchEnded.
bool PrintScreenView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    for (const char* name : {"close", "photo"}) {
        Node* button = child(name);
        if (getIsClickNode(button, touch->getLocation())) {
            setClickNode(button);
            break;
        }
    }
    return true;  // nothing under the pop-up is reached while it is up
}

// Acts on the button where the touch began, wherever the finger lifts. The stored node is cleared
// first, so one press acts once.
void PrintScreenView::onTouchEnded(Touch*, Event*) {
    Node* button = getClickNode();
    setClickNode(nullptr);
    if (!button) return;
    TikoEffectManager::getInstance()->playSquash(button);  // about its narrowed scale, and back to it
    if (button == child("photo")) {
        // Once this capture is written, a further press writes no second file and only brings
        // another notice to the host.
        PrintScreenManager::getInstance()->savePrintScreen();
    } else if (button == child("close")) {
        TikoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
        // Kept last, so nothing here uses the pop-up after it has asked to be removed.
        TikoUiLayer::getInstance()->removeHideBannerUI(this);
    }
}
