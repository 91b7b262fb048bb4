// The guess-you-like pop-up; see CaiNiXiHuanView.h.
#include "promo/CaiNiXiHuanView.h"

#include <new>

#include "core/TikoEffectManager.h"
#include "core/TikoMainLayer.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSoundManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "promo/AppManager.h"
#include "promo/AppView.h"
#include "promo/PromoViewKit.h"

using namespace engine;

namespace {
// Fills the pop-up's slots from the hot list through a chain of calls. onRun pauses the page,
// loads the layout and either starts the chain at once or waits for the list, in which case
// getHttp starts it. addIcon draws an index with getSuiJiShu and hands it to fillIcon, which calls
// addIcon again for the next slot. A picture that is not there yet is looked for again on its own,
// without holding up the chain. settleSpinner follows the progress, and the close button ends it
// by resuming the page.
constexpr uint8_t kSpinnerOpacity = 155;
}  // namespace

CaiNiXiHuanView* CaiNiXiHuanView::create() { return finishCreate(new (std::nothrow) CaiNiXiHuanView()); }

Node* CaiNiXiHuanView::slots() const {
    Node* ui = getUINode();
    Node* bg = ui ? ui->getChildByName("bg") : nullptr;
    return bg ? bg->getChildByName("kuang_root") : nullptr;
}

void CaiNiXiHuanView::onEnter() {
    setName("cai_view");
    TikoSDKManager::hideBanner();
    TikoBaseView::onEnter();
}

// onEnter hid the banner; here applyBannerRule decides about it anew from the parent, to which
// this view is still attached.
void CaiNiXiHuanView::onExit() {
    Node* parent = getParent();
    setName("removed_cai_view");  // so the rule below does not find this one
    PromoViewKit::applyBannerRule(parent);
    TikoBaseView::onExit();
}

void CaiNiXiHuanView::onRun() {
    Node* page = TikoMainLayer::getInstance()->getUINode();
    if (page) page->pauseRecursive(true);
    pausedPage_ = page;
    addGrayLayer();
    Node* ui = TikoReaderManager::getNodeFromStudio680_1024("apps/app_zhanshi_shu.csb", ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui);
    addChild(ui);

    const bool feedOn = !AppManager::getInstance()->nothingWillCome();  // without a service the slots stay empty
    if (Node* root = slots()) {
        if (feedOn && !root->getChildren().empty()) {
            Sprite* spinner = PromoViewKit::makeSpinner();
            spinner->setOpacity(kSpinnerOpacity);
            Node* first = root->getChildren().front();
            // The spinner hangs on the UI node and not on root, since addIcon counts root's
            // children as slots. The slot's position therefore has to go from root's space through
            // world space into that of the UI node.
            spinner->setPosition(ui->convertToNodeSpace(root->convertToWorldSpace(first->getPosition())));
            ui->addChild(spinner, 5);
        }
        // Slots that get no app, because the list is shorter than the row of slots, simply stay
        // hidden.
        for (Node* slot : root->getChildren()) slot->setVisible(false);
    }

    if (!feedOn) {
        // nothing to wait for
    } else if (AppManager::getInstance()->isHuoBaoLoaded) {
        fillPool();
        addIcon();
    } else {
        PromoViewKit::waitForLists(this, kWaitTag, [this] { getHttp(); });
    }
    PromoViewKit::slideIn(this);
}

// The pool holds indices into huoBaoApps, not apps: a list of three gives 0, 1, 2.
void CaiNiXiHuanView::fillPool() {
    pool_.clear();
    const int n = static_cast<int>(AppManager::getInstance()->huoBaoApps.size());
    for (int i = 0; i < n; ++i) pool_.push_back(i);
}

// Does nothing until the hot list is in, so the wait goes on. Then the wait is stopped first, so
// that the chain is not started a second time.
void CaiNiXiHuanView::getHttp() {
    if (!AppManager::getInstance()->isHuoBaoLoaded) return;
    stopActionByTag(kWaitTag);
    fillPool();
    addIcon();
}

// A negative result tells addIcon that no unused app is left.
int CaiNiXiHuanView::getSuiJiShu() {
    lastIndex_ = PromoViewKit::pickWithoutRepeat(pool_, used_);
    return lastIndex_;
}

// Fills one slot; the rest follow through fillIcon. With six slots and four apps the fifth call
// draws a negative index and stops with filled_ at 4.
void CaiNiXiHuanView::addIcon() {
    Node* root = slots();
    if (!root || filled_ >= static_cast<int>(root->getChildren().size())) return;
    const int index = getSuiJiShu();
    if (index < 0) {  // fewer apps than slots, maybe none: the spinner stays only where an icon is awaited
        settleSpinner();
        return;
    }
    Node* slot = root->getChildren()[static_cast<size_t>(filled_)];
    // Must be counted before fillIcon, which calls addIcon again: otherwise the nested call would
    // take the same slot once more.
    ++filled_;
    fillIcon(slot, index, true);
}

void CaiNiXiHuanView::fillIcon(Node* slot, int index, bool first) {
    AppManager* feed = AppManager::getInstance();
    // Checked on each try, because a later look reads the list as it is by then.
    if (index < 0 || index >= static_cast<int>(feed->huoBaoApps.size())) return;
    if (!PromoViewKit::fillSlot(slot, feed->huoBaoApps[static_cast<size_t>(index)])) {
        // The slot looks again; the next slot does not wait for it.
        feed->addPngHttp3(index);
        // The repeated try passes first = false, so it fills only its own slot and does not start
        // the chain again.
        PromoViewKit::lookAgain(this, slot, [this, index](Node* s) { fillIcon(s, index, false); });
    }
    settleSpinner();
    if (first) addIcon();
}

void CaiNiXiHuanView::settleSpinner() {
    // The one spinner waits on the first slot still without its icon; with none, it hides.
    Node* ui = getUINode();
    Node* holder = slots();
    Node* spinner = ui ? ui->getChildByName(PromoViewKit::kSpinnerName) : nullptr;
    if (!spinner || !holder) return;
    Node* waiting = PromoViewKit::firstWaitingSlot(holder);
    spinner->setVisible(waiting != nullptr);
    if (waiting) spinner->setPosition(ui->convertToNodeSpace(holder->convertToWorldSpace(waiting->getPosition())));
}

// While the view slides out, touches are still claimed but leave no click node, so onTouchEnded
// ignores them. Slots are tested before the buttons and win where they overlap.
bool CaiNiXiHuanView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    if (!active_) return true;
    const Vec2 point = touch->getLocation();
    if (Node* root = slots()) {
        for (Node* slot : root->getChildren())
            if (getIsClickNode(slot, point)) {
                setClickNode(slot);
                return true;
            }
    }
    Node* ui = getUINode();
    Node* bg = ui ? ui->getChildByName("bg") : nullptr;
    for (const char* name : {"btn_close", "btn_more"}) {
        Node* button = bg ? bg->getChildByName(name) : nullptr;
        // The button may sit under "bg" or directly under the UI node; "bg" is asked first.
        if (!button && ui) button = ui->getChildByName(name);
        if (getIsClickNode(button, point)) {
            setClickNode(button);
            break;
        }
    }
    return true;  // modal: the paused page beneath gets nothing
}

void CaiNiXiHuanView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    setClickNode(nullptr);
    if (!clicked || !active_) return;
    // The parent tells a slot from a button. The app is then looked up by the slot's name, not by
    // its index.
    if (clicked->getParent() == slots()) {
        PromoViewKit::openFirstNamed(AppManager::getInstance()->huoBaoApps, clicked->getName());
        return;
    }
    TikoEffectManager::getInstance()->playSquash(clicked);
    if (clicked->getName() == "btn_close") {
        TikoSoundManager::getInstance()->onPlayEffect(PromoViewKit::kClickSound);
        // Cleared before the slide starts, so a second tap cannot start another slide.
        active_ = false;
        const float w = Director::getInstance()->getVisibleSize().width;
        WeakPtr<Node> page = pausedPage_;
        // The page is resumed only once the slide is over, and before RemoveSelf takes the view
        // away. The callback holds its own weak link to the page and does not need this view.
        runAction(Sequence::create(EaseBackIn::create(MoveTo::create(PromoViewKit::kSlideTime, Vec2(w, 0.f))),
                                   CallFunc::create([page] {
                                       if (Node* p = page.get()) p->resumeRecursive(true);
                                   }), RemoveSelf::create()));
    } else if (clicked->getName() == "btn_more") {
        TikoSoundManager::getInstance()->onPlayEffect(PromoViewKit::kClickSound);
        // The pop-up stays open and active beneath the app page, and the page it paused stays
        // paused.
        if (Scene* scene = Director::getInstance()->getRunningScene())
            if (AppView* more = AppView::create()) scene->addChild(more);
    }
}
