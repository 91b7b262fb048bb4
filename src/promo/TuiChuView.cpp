// The exit dialog; see TuiChuView.h.
#include "promo/TuiChuView.h"

#include <new>

#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSoundManager.h"
#include "core/TouchArea.h"
#include "engine/Director.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "promo/AppManager.h"
#include "promo/AppView.h"
#include "promo/PromoViewKit.h"

using namespace engine;

TuiChuView* TuiChuView::create() { return finishCreate(new (std::nothrow) TuiChuView()); }

Node* TuiChuView::slots() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("gengduo") : nullptr;
}

void TuiChuView::onEnter() {
    registerTouchListener(kPriority);
    setName("tuichu_view");
    TikoSDKManager::hideBanner();
    Node::onEnter();  // not SUIView's: the dialog keeps its own priority
}

void TuiChuView::onExit() {
    unregisterTouchListener();
    // The rename has to come before the banner rule, which looks for "tuichu_view" among the
    // parent's children and would otherwise take this leaving dialog for an open one.
    setName("removed_tuichu_view");
    PromoViewKit::applyBannerRule(getParent());
    Node::onExit();
}

void TuiChuView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    if (!LayoutReader::isLoaded(ui)) return failBuild("TuiChuView", kLayout);  // a veil with no close button traps
    addGrayLayer();
    setUINode(ui);
    addChild(ui);
    TouchArea::widenChildren(ui, {"close", "tuichu", "more_apps"});

    Node* gengduo = slots();
    const bool feedOn = !AppManager::getInstance()->nothingWillCome();  // without a service the frames stay empty
    Node* loading = Node::create();
    loading->setName("loading_node");
    if (gengduo) {
        loading->setPosition(gengduo->getPosition());
        loading->setScaleX(gengduo->getScaleX());
        loading->setScaleY(gengduo->getScaleX());
        for (Node* slot : gengduo->getChildren()) {
            // Hidden means that no app has been given to the slot: fillSlot makes it visible, and
            // dropIdleSpinners relies on this to tell which spinners to remove.
            slot->setVisible(false);
            if (!feedOn) continue;
            Sprite* spinner = PromoViewKit::makeSpinner();
            // The tag ties a spinner to its slot. The slot's name can't serve, since fillSlot
            // changes it to the app's key, so the slots in the layout need tags that differ from
            // each other.
            spinner->setTag(slot->getTag());
            spinner->setPosition(slot->getPosition());
            loading->addChild(spinner);
        }
    }
    ui->addChild(loading, 5);

    if (!feedOn) {
        log("http tuichu_app name : no promotion service");
    } else if (AppManager::getInstance()->isTuiChuLoaded) {
        log("http tuichu_app name : !!!TikoData::getInstance()->getISAPPQUEST");
        // The pool must be filled before addIcon draws from it; with an empty pool the filling
        // would end at once and the spinners would go.
        fillPool();
        addIcon();
    } else {
        log("http tuichu_app name : TikoData::getInstance()->getISAPPQUEST");
        PromoViewKit::waitForLists(this, kWaitTag, [this] { getHttp(); });
    }
    PromoViewKit::slideIn(this);
}

void TuiChuView::fillPool() {
    pool_.clear();
    const int n = static_cast<int>(AppManager::getInstance()->tuiChuApps.size());
    for (int i = 0; i < n; ++i) pool_.push_back(i);
}

void TuiChuView::getHttp() {
    if (!AppManager::getInstance()->isTuiChuLoaded) return;
    // Without this stop the next tick would refill the pool and call addIcon again, and an app
    // already shown could be drawn a second time.
    stopActionByTag(kWaitTag);
    log("http tuichu_app name AppManager::getInstance()->getIsTuiChu()");
    fillPool();
    addIcon();
}

int TuiChuView::getSuiJiShu() {
    lastIndex_ = PromoViewKit::pickWithoutRepeat(pool_, used_);
    return lastIndex_;
}

// Fills one slot per call and goes on through fillIcon, which calls back here after its first try.
// With 2 apps and 3 slots, filled_ goes from 0 to 2, the third call finds no more apps, and the
// last slot's spinner is removed.
void TuiChuView::addIcon() {
    Node* gengduo = slots();
    const auto& apps = AppManager::getInstance()->tuiChuApps;
    if (!gengduo) return;
    // The limits are checked before drawing, so an index is not moved into used_ when there is no
    // slot left to show it.
    const bool more = filled_ < static_cast<int>(gengduo->getChildren().size()) &&
                      filled_ < static_cast<int>(apps.size()) && filled_ < kMostIcons;
    const int index = more ? getSuiJiShu() : -1;
    if (index < 0) {
        dropIdleSpinners();
        return;
    }
    Node* slot = gengduo->getChildren()[static_cast<size_t>(filled_)];
    // Counted before fillIcon, because that calls addIcon again and would otherwise be given this
    // same slot.
    ++filled_;
    fillIcon(slot, index, true);
}

void TuiChuView::dropIdleSpinners() {
    // The filling is over: a slot no app came for shows no spinner either.
    Node* ui = getUINode();
    Node* loading = ui ? ui->getChildByName("loading_node") : nullptr;
    if (!loading) return;
    // slots() is used without a null check because addIcon, the one caller, has already returned
    // if it is null. Slots that show an app but still wait for its picture are visible and keep
    // their spinners.
    for (Node* slot : slots()->getChildren())
        if (!slot->isVisible()) loading->removeChildByTag(slot->getTag());
}

void TuiChuView::fillIcon(Node* slot, int index, bool first) {
    AppManager* feed = AppManager::getInstance();
    // A retry brings back an index chosen earlier, so it is checked against the list as it is now;
    // when it no longer fits, the retrying simply ends.
    if (index < 0 || index >= static_cast<int>(feed->tuiChuApps.size())) return;
    const int tag = slot->getTag();
    if (PromoViewKit::fillSlot(slot, feed->tuiChuApps[static_cast<size_t>(index)])) {
        Node* ui = getUINode();
        if (Node* loading = ui ? ui->getChildByName("loading_node") : nullptr) loading->removeChildByTag(tag);
    } else {
        // The slot keeps its spinner and looks again; the next slot does not wait for it.
        feed->addPngHttp2(index);
        // Passing false keeps the retry to this one slot. If it counted as a first try, every
        // round of waiting would also move the filling on by another slot.
        PromoViewKit::lookAgain(this, slot, [this, index](Node* s) { fillIcon(s, index, false); });
    }
    if (first) addIcon();
}

bool TuiChuView::onTouchBegan(Touch* touch, Event*) {
    // Forgets the target of the previous touch, so a touch that hits nothing leaves onTouchEnded
    // with null and no action.
    setClickNode(nullptr);
    // While the dialog slides out it still claims touches, but picks no target.
    if (!active_) return true;
    const Vec2 point = touch->getLocation();
    if (Node* gengduo = slots()) {
        for (Node* slot : gengduo->getChildren())
            if (getIsClickNode(slot, point) || getIsClickNode(slot->getChildByName("wan"), point)) {
                setClickNode(slot);
                return true;
            }
    }
    Node* ui = getUINode();
    for (const char* name : {"close", "tuichu", "more_apps"}) {
        Node* button = ui ? ui->getChildByName(name) : nullptr;
        if (getIsClickNode(button, point)) {
            setClickNode(button);
            break;
        }
    }
    return true;  // a modal dialog: nothing beneath is touched
}

void TuiChuView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    setClickNode(nullptr);
    if (!clicked || !active_) return;
    Node* ui = getUINode();
    // A slot is recognised by its parent, and its name is by now the app's key. App taps return
    // here, before the squash effect and the button checks.
    if (clicked->getParent() == slots()) {
        PromoViewKit::openFirstNamed(AppManager::getInstance()->tuiChuApps, clicked->getName());
        return;
    }
    if (!ui) return;
    TikoEffectManager::getInstance()->playSquash(clicked);
    if (clicked == ui->getChildByName("close")) {
        TikoSoundManager::getInstance()->onPlayEffect(PromoViewKit::kClickSound);
        // Cleared before the slide starts, so further taps during its half second can't start a
        // second slide or open anything. RemoveSelf then takes the dialog out at the end.
        active_ = false;
        const float w = Director::getInstance()->getVisibleSize().width;
        runAction(Sequence::create(EaseBackIn::create(MoveTo::create(PromoViewKit::kSlideTime, Vec2(w, 0.f))),
                                   RemoveSelf::create()));
    } else if (clicked == ui->getChildByName("tuichu")) {
        TikoSDKManager::onExit();
    } else if (clicked == ui->getChildByName("more_apps")) {
        TikoSoundManager::getInstance()->onPlayEffect(PromoViewKit::kClickSound);
        // The page goes into the running scene and not into this dialog, which stays open and
        // active. With no running scene, or when the page can't be built, the tap does nothing
        // more.
        if (Scene* scene = Director::getInstance()->getRunningScene())
            if (AppView* page = AppView::create()) scene->addChild(page);
    }
}
