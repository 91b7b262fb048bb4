// The consent page; see YinSiView.h.
#include "privacy/YinSiView.h"

#include <new>

#include "core/TikoButtonLayer.h"
#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "core/TouchArea.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "state/TikoLocalManager.h"

using namespace engine;

YinSiView* YinSiView::create() { return finishCreate(new (std::nothrow) YinSiView()); }

void YinSiView::onRun() {
    TikoSoundManager::getInstance()->onPlayEffect(kSound);

    Node* ui = TikoReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);
    if (!LayoutReader::isLoaded(ui)) {
        // No terms to show, so no consent can be given here; rather than leave
        // the child on an empty page, a tap leaves the game as "disagree" does.
        log("YinSiView: %s did not load; the terms cannot be shown, so a tap leaves the game", kLayout);
        noLayout_ = true;
    }

    // The panel stands in the middle of the window, whatever the window's shape.
    if (Node* di = ui->getChildByName("di")) {
        const Size win = Director::getInstance()->getVisibleSize();
        const Vec2 centre(win.width / 2.f, win.height / 2.f);
        di->setPosition(di->getParent()->convertToNodeSpace(centre));
        TouchArea::widenChildren(di, {"agree", "disagree", "yinsi_lianjie", "yinsi_ertong_lianjie"});
    }
    ready_ = true;

    TikoButtonLayer::getInstance()->setVisible(false);

    // The permission panel belongs to another flow; this page keeps it hidden.
    if (Node* quanXian = ui->getChildByName("quanxian_root")) {
        quanXian->setVisible(false);
        if (Node* agree = quanXian->getChildByName("btn_agree")) agree->setVisible(false);
        if (Node* disagree = quanXian->getChildByName("btn_disagree")) disagree->setVisible(true);
    }
}

Node* YinSiView::panelChild(const char* name) const {
    Node* ui = getUINode();
    Node* di = ui ? ui->getChildByName("di") : nullptr;
    return di ? di->getChildByName(name) : nullptr;
}

bool YinSiView::onTouchBegan(Touch* touch, Event*) {
    if (!ready_) return true;
    if (noLayout_) {
        TikoSDKManager::onExit();
        return true;
    }
    const Vec2 p = touch->getLocation();
    if (getIsClickNode(panelChild("agree"), p)) {
        onAgree();
    } else if (Node* disagree = panelChild("disagree"); getIsClickNode(disagree, p)) {
        TikoEffectManager::getInstance()->playToFlatToInit(disagree, 1.f, 1.f);  // back to its layout size
        TikoSDKManager::onExit();
    } else if (Node* link = panelChild("yinsi_lianjie"); getIsClickNode(link, p)) {
        TikoEffectManager::getInstance()->playToFlatToInit(link, 1.f, 1.f);
        TikoSDKManager::onYinSiZhengCe();
    } else if (Node* childLink = panelChild("yinsi_ertong_lianjie"); getIsClickNode(childLink, p)) {
        TikoEffectManager::getInstance()->playToFlatToInit(childLink, 1.f, 1.f);
        TikoSDKManager::onYinSiZhengCeErTong();
    }
    return true;
}

void YinSiView::onAgree() {
    TikoLocalManager* local = TikoLocalManager::getInstance();
    local->setYinSiAgree(true);
    if (Node* di = getUINode() ? getUINode()->getChildByName("di") : nullptr) di->setVisible(false);
    local->setIsAuthority(true);
    // The change to the logo clears the main layer, this page with it; the
    // button layer is hidden on the logo page in any case.
    runAction(Sequence::create(CallFunc::create([] { TikoScreenManager::getInstance()->changeScene(SCENE_LOGO, false); }),
                               DelayTime::create(kHideButtonsDelay),
                               CallFunc::create([] { TikoButtonLayer::getInstance()->setVisible(false); })));
}
