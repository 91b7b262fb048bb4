// The home page; see HomeView.h.
#include "pages/HomeView.h"

#include <new>

#include "core/PublisherSettings.h"
#include "core/TikoEffectLayer.h"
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
#include "engine/render/Label.h"
#include "engine/scene/Sprite.h"
#include "kits/DragonBonesView.h"
#include "kits/TikoDragonBonesManager.h"
// The buttons around the page come with their own areas (the more-games
// button is src/promo/MoreGamesView); each one joins the
// page as soon as its header is in the tree.
#include "privacy/YinSiZhengCeShuPingView.h"
#include "promo/MoreGamesView.h"
#include "support/KeFuBtnView.h"
#include "support/RateUsView.h"

using namespace engine;

namespace {

const char* const kAppearSke = "dragonbone/kc_an1/kc_an1_ske.json";
const char* const kAppearTex = "dragonbone/kc_an1/kc_an1_tex.json";
const char* const kIdleSke = "dragonbone/kc_an2/kc_an2_ske.json";
const char* const kIdleTex = "dragonbone/kc_an2/kc_an2_tex.json";
const char* const kPressSke = "dragonbone/kc_an3/kc_an3_ske.json";
const char* const kPressTex = "dragonbone/kc_an3/kc_an3_tex.json";

}  // namespace

HomeView* HomeView::create() { return finishCreate(new (std::nothrow) HomeView()); }

Node* HomeView::uiChild(const std::string& name) const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(name) : nullptr;
}

void HomeView::onRun() {
    Node* bg = TikoReaderManager::getNodeFromStudio("kaichang_bj.csb", ALIGN_CENTER, SCALE_BIG, 768.f, 1024.f);
    addChild(bg, -2);
    setUIBgNode(bg);
    Node* ui = TikoReaderManager::getNodeFromStudio("kaichang.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL, 768.f, 1024.f);
    addChild(ui);
    setUINode(ui);
    if (!LayoutReader::isLoaded(ui)) {
        log("HomeView: kaichang.csb did not load; a tap anywhere starts");
        noLayout_ = true;
    }

    if (Node* start = uiChild("start")) {
        start->setOpacity(1);  // invisible, still touchable
        start->setPosition(start->getPosition() + Vec2(80.f, 50.f));
    }
    if (Node* ren = uiChild("ren")) {  // a slow breath
        ren->runAction(RepeatForever::create(
            Sequence::create(ScaleBy::create(1.f, 1.01f), ScaleBy::create(1.f, 0.990099f))));
    }
    if (Node* title = uiChild("biaoti")) {  // a sway
        title->runAction(RepeatForever::create(Sequence::create(RotateTo::create(0.75f, 10.f),
                                                                RotateTo::create(0.75f, -10.f),
                                                                RotateTo::create(0.75f, 0.f),
                                                                DelayTime::create(0.75f))));
    }
    addStartAnimate();
    if (Node* common = uiChild("common")) common->setVisible(false);

    const float topInset = TikoScreenManager::getInstance()->getTopInset();
    addCornerViews(topInset);
    addBadges(topInset);
}

void HomeView::addCornerViews(float topInset) {
    // Each one is skipped when its creation fails, as every view is.
    if (Node* kefu = KeFuBtnView::create()) {  // the support button, below the cut-out
        kefu->setPositionY(kefu->getPositionY() - topInset);
        addChild(kefu, kCornerZ);
    }
    if (Node* more = MoreGamesView::create()) addChild(more, kCornerZ);
    if (Node* policy = YinSiZhengCeShuPingView::create()) addChild(policy, kCornerZ);
    if (Node* rate = RateUsView::create()) addChild(rate, kCornerZ);
    (void)topInset;
}

void HomeView::addBadges(float topInset) {
    TikoScreenManager* screen = TikoScreenManager::getInstance();
    const Size win = Director::getInstance()->getVisibleSize();
    const float s = screen->getScreenSmallScale(768.f, 1024.f);
    // Portrait windows keep the badges below the cut-out.
    const float top = win.width < win.height ? win.height - topInset : win.height;

    Sprite* age = Sprite::create("Cadpa.png");  // one picture size in from the top-right corner
    age->setName("Cadpa");
    age->setScale(s);
    const Size ageSize = age->getContentSize();
    age->setPosition(win.width - s * ageSize.width, win.height - s * ageSize.height - topInset);
    addChild(age);

    Sprite* fcm = Sprite::create("fcm.png");
    fcm->setName("fcm");
    fcm->setScale(s * 1.4f);
    TouchArea::widen(fcm);  // a thin badge: its touch area is taller than its picture
    fcm->setPosition(win.width / 2.f, top - (fcm->getContentSize().height * 0.5f * 1.4f + 50.f));
    addChild(fcm);

    // The build's filing number; a build without one shows no line at all.
    const std::string& number = PublisherSettings::getFilingNumber();
    if (number.empty()) return;
    Label* filing = Label::create(number, 20.f);
    if (!filing) return;
    filing->setName("filing");
    filing->setTextColor(Color3B::BLACK);
    Node* ui = getUINode();
    const float labelScale = ui ? ui->getScaleX() : s;
    filing->setScale(labelScale);
    filing->setPosition(win.width / 2.f, top - (labelScale * 90.6f + 50.f));
    addChild(filing);
}

void HomeView::addStartAnimate() {
    Node* ui = getUINode();
    Node* start = uiChild("start");
    if (!ui || !start) return;
    DragonBonesView* appear =
        TikoDragonBonesManager::getActionNodeFromDragonBones(kAppearSke, kAppearTex, ALIGN_NONE, SCALE_NONE, 1);
    if (!appear) return;
    appear->setName("start_appear");
    appear->setPosition(start->getPosition());
    ui->addChild(appear);

    WeakPtr<Node> weakUi(ui), weakStart(start);
    WeakPtr<Node> weakAppear(appear);
    appear->runAction(Sequence::create(DelayTime::create(kFirstAnimate), CallFunc::create([weakUi, weakStart, weakAppear] {
        Node* holder = weakUi.get();
        Node* area = weakStart.get();
        if (!holder || !area) return;
        DragonBonesView* idle =
            TikoDragonBonesManager::getActionNodeFromDragonBones(kIdleSke, kIdleTex, ALIGN_NONE, SCALE_NONE, 0);
        if (idle) {
            idle->setName("start_animate");
            idle->setPosition(area->getPosition());
            holder->addChild(idle);
        }
        if (Node* first = weakAppear.get()) first->removeFromParent();
    })));
}

bool HomeView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    const Vec2 point = touch->getLocation();
    if (getIsClickNode(getChildByName("fcm"), point)) {
        TikoSDKManager::ShowZfcmJiSuan();
        return false;
    }
    if (getIsClose()) return false;
    if (noLayout_) return true;  // no start button to hit: the whole page is one
    Node* start = uiChild("start");
    if (!getIsClickNode(start, point)) return false;
    setClickNode(start);
    return true;
}

void HomeView::onTouchEnded(Touch*, Event*) {
    if (noLayout_ && !getIsClose()) {
        setIsClose(true);
        onStart();
        return;
    }
    Node* start = uiChild("start");
    if (!start || getClickNode() != start) return;
    setIsClose(true);  // one start per page
    onStart();
}

void HomeView::onStart() {
    TikoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    Node* ui = getUINode();
    Node* start = uiChild("start");
    if (start) TikoEffectLayer::getInstance()->addParticle("home_start.plist", start);
    if (ui) {
        ui->removeChildByName("start_animate");
        // A tap during the pop-in also ends the pop-in, so its idle loop never follows the burst.
        ui->removeChildByName("start_appear");
    }

    Node* press = nullptr;
    if (ui && start) {
        press = TikoDragonBonesManager::getActionNodeFromDragonBones(kPressSke, kPressTex, ALIGN_NONE, SCALE_NONE, 1);
        if (press) {
            press->setName("start_press");
            press->setPosition(start->getPosition());
            ui->addChild(press);
        }
    }
    // The change is an action of the burst, as the page's own timings are;
    // without a UI node the page itself waits.
    Node* waiter = press ? press : static_cast<Node*>(this);
    waiter->runAction(Sequence::create(DelayTime::create(kStartDelay), CallFunc::create([] {
        TikoScreenManager::getInstance()->changeScene(SCENE_SELECTROLE, true);
    })));
}
