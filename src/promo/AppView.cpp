// The app page; see AppView.h.
#include "promo/AppView.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSoundManager.h"
#include "core/TouchArea.h"
#include "engine/Director.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "promo/AppManager.h"
#include "promo/PromoViewKit.h"

using namespace engine;

namespace {
constexpr float kFirstStep = 0.01f;
constexpr float kRowPause = 0.08f;
constexpr float kHotRowsAfter = 0.33f;
constexpr float kFadeTime = 0.5f;
constexpr float kFirstShowSpinner = 0.5f;
constexpr float kCloseDelay = 0.3f;
constexpr uint8_t kSpinnerOpacity = 155;

// Runs fn on node after delay (at once when delay is 0), for as long as node lives.
void later(Node* node, float delay, std::function<void()> fn) {
    // With no delay fn runs inside this call, before later returns, so callers must have updated
    // their state first.
    if (delay <= 0.f) {
        fn();
        return;
    }
    node->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(std::move(fn))));
}

// The one spinner of a row holder, made on first need.
Node* rowSpinner(Node* holder) {
    // Looked up by name, so repeated calls share one spinner per holder. A new one is added
    // visible or not as makeSpinner leaves it; callers set that themselves.
    Node* spinner = holder->getChildByName(PromoViewKit::kSpinnerName);
    if (!spinner) {
        spinner = PromoViewKit::makeSpinner();
        spinner->setOpacity(kSpinnerOpacity);
        holder->addChild(spinner, 5);
    }
    return spinner;
}

// The slots of a row holder: its children but the spinner, which may sit among them.
std::vector<Node*> slotsOf(Node* holder) {
    std::vector<Node*> slots;
    if (!holder) return slots;
    // Keeps the order of the children, which is the order in which apps are assigned to slots.
    for (Node* child : holder->getChildren())
        if (child->getName() != PromoViewKit::kSpinnerName) slots.push_back(child);
    return slots;
}

// The row's spinner waits on its first slot still without an icon; with none, it goes.
void settleSpinner(Node* holder) {
    if (!holder) return;
    Node* waiting = PromoViewKit::firstWaitingSlot(holder);
    if (!waiting) {
        holder->removeChildByName(PromoViewKit::kSpinnerName);
        return;
    }
    Node* spinner = rowSpinner(holder);
    spinner->setPosition(waiting->getPosition());
    spinner->setVisible(true);
}
}  // namespace

AppView* AppView::create() { return finishCreate(new (std::nothrow) AppView()); }

// Looks the row up afresh on each call and gives null when any level of the layout is missing, so
// callers have to test it.
Node* AppView::xinRow() const {
    Node* ui = getUINode();
    Node* gundong = ui ? ui->getChildByName("gundong") : nullptr;
    return gundong ? gundong->getChildByName("xin") : nullptr;
}

Node* AppView::gengDuoRoot() const {
    Node* ui = getUINode();
    Node* gundong = ui ? ui->getChildByName("gundong") : nullptr;
    return gundong ? gundong->getChildByName("gengduo") : nullptr;
}

void AppView::onEnter() {
    Node* parent = getParent();
    // Looks for another promotion page before this one takes the name app_view below; in the other
    // order the page would find itself and always choose the higher layer.
    const bool overPromotion = parent && (parent->getChildByName("app_view") || parent->getChildByName("tuichu_view"));
    registerTouchListener(overPromotion ? kPriorityOverPromotion : kPriority);
    setName("app_view");
    TikoSDKManager::hideBanner();
    Node::onEnter();  // not SUIView's: the page keeps its own priority
}

void AppView::onExit() {
    unregisterTouchListener();
    // From now on later pages skip the delayed spinner, and icons already at hand appear without a
    // fade.
    AppManager::getInstance()->setisFirst(false);
    // Renamed before the banner rule runs, so a search of the parent for app_view no longer finds
    // the page that is leaving.
    setName("removed_app_view");
    PromoViewKit::applyBannerRule(getParent());
    Node::onExit();
}

void AppView::onRun() {
    Director* director = Director::getInstance();
    const Size win = director->getVisibleSize();

    Node* bg = TikoReaderManager::getNodeFromStudio680_1024("apps/apps_bj_shu.csb", ALIGN_CENTER, SCALE_BIG);
    setUIBgNode(bg);
    addChild(bg);
    Node* ui = TikoReaderManager::getNodeFromStudio680_1024("apps/apps_shu.csb", ALIGN_CENTER_TOP, SCALE_SMALL);
    setUINode(ui);
    Node* bar = TikoReaderManager::getNodeFromStudio680_1024("apps/apps_shu_close.csb", ALIGN_LEFT_TOP, SCALE_SMALL);
    closeBar_ = bar;
    TouchArea::widenChildren(bar, {"close"});
    Node* xin = xinRow();
    if (xin && !xin->getChildren().empty()) xin->getChildren().front()->setVisible(false);

    // The band a display cut-out takes at the top.
    const Rect safe = director->getSafeAreaRect();
    // The height left above the safe area, cut to whole units: a window 1000 high with a safe area
    // from 0 to 960 gives 40. The scroll view is shortened and the close bar lowered by it.
    const float t = static_cast<float>(static_cast<int>(win.height - safe.origin.y - safe.size.height));

    ScrollView* scroll = ScrollView::create(Size(win.width, win.height - t));
    scroll->setName("scroll_view");
    scroll->setDirection(ScrollView::Direction::Vertical);
    scroll->setAnchorPoint(Vec2(0.f, 0.f));
    scroll->setPosition(0.f, 0.f);
    scroll->setSwallowTouches(false);
    scroll->setTouchEnabled(false);  // the page passes its touches on itself
    scroll->addChild(ui);
    // A provisional size of one window; layOut replaces it once the number of hot rows is known.
    scroll->setContentSize(Size(win.width, win.height));
    scroll->setContentOffset(scroll->getMinContainerOffset());
    addChild(scroll);
    scroll_ = scroll;

    // The bar is a child of the page and not of the scroll view, so the close button stays put
    // while the list moves.
    addChild(bar, 2);
    bar->setPositionY(bar->getPositionY() - t);

    // The layout brings a close button of its own, which would scroll away; the one in the bar is
    // used instead.
    for (Node* child : ui->getChildren())
        if (child->getName() == "close") child->setVisible(false);
    AppManager* feed = AppManager::getInstance();
    const bool feedOn = !feed->nothingWillCome();  // without a service the page stays empty: no spinner
    if (xin) {
        for (Node* slot : xin->getChildren()) slot->setVisible(false);
        if (feedOn && !xin->getChildren().empty()) {
            Node* spinner = rowSpinner(xin);
            spinner->setPosition(xin->getChildren().front()->getPosition());
            spinner->setVisible(true);
        }
    }

    if (!feedOn) {
        // nothing to wait for
    } else if (feed->getisFirst()) {
        if (xin) rowSpinner(xin)->setVisible(false);
        // The row is held weakly because it may be gone when the half second is over.
        WeakPtr<Node> weakXin(xin);
        later(this, kFirstShowSpinner, [this, weakXin] {
            if (Node* row = weakXin.get()) rowSpinner(row)->setVisible(true);
            // The flags are read again after the delay, since lists may have arrived during it.
            AppManager* f = AppManager::getInstance();
            if (f->isXinLoaded && f->isHuoBaoLoaded) getHttp();
            else startWaiting();
        });
    } else if (feed->isXinLoaded && feed->isHuoBaoLoaded) {
        getHttp();
    } else {
        startWaiting();
    }
    PromoViewKit::slideIn(this);
}

void AppView::startWaiting() {
    // The tag marks a wait already running, so a second call does not start another.
    if (getActionByTag(kWaitTag)) return;
    PromoViewKit::waitForLists(this, kWaitTag, [this] { getHttp(); });
}

// May be called repeatedly while lists arrive. The layout needs only the hot list and happens
// once; the icons start once, when the new list is in as well. The layout always comes first,
// because it sets the row total that addGengDuoCeng needs.
void AppView::getHttp() {
    AppManager* feed = AppManager::getInstance();
    if (layoutPending_ && feed->isHuoBaoLoaded) {
        layoutPending_ = false;
        layOut();
    }
    if (!xinDone_ && !xinStarted_ && feed->isXinLoaded && feed->isHuoBaoLoaded) {
        xinStarted_ = true;
        stopActionByTag(kWaitTag);
        addXin();
    }
}

void AppView::layOut() {
    AppManager* feed = AppManager::getInstance();
    Node* ui = getUINode();
    ScrollView* scroll = scroll_.get();
    Node* end = ui ? ui->getChildByName("end") : nullptr;
    Node* gengduo = gengDuoRoot();
    Node* xin = xinRow();
    // Four apps to a row, rounded up: 9 apps give (9 + 3) / 4 = 3 rows, and none give 0. Set
    // before the test below, so the count is known even if the layout is incomplete.
    hotRowTotal_ = static_cast<int>((feed->huoBaoApps.size() + 3) / 4);
    if (!scroll || !end || !gengduo || !xin) return;

    const float endY = gengduo->getPositionY() - kRowStep * xin->getScaleX() * static_cast<float>(hotRowTotal_);
    end->setPositionY(endY);
    // The page scrolls only if the end marker falls below the layout's origin. With the hot rows
    // starting at 500 and a scaled step of 200, three rows put it at -100, two at 100.
    scrollable_ = endY < 0.f;
    const float e = convertToNodeSpace(ui->convertToWorldSpace(end->getPosition())).y;
    const Size win = Director::getInstance()->getVisibleSize();
    scroll->setContentSize(Size(win.width, win.height - e + 20.f));
    // The content's height changes by 20 - e and the layout moves by the same amount, so it keeps
    // its distance from the top. For a window 1000 high and e = -300, the content becomes 1320 and
    // the layout rises by 320.
    ui->setPositionY(ui->getPositionY() + 20.f - e);
    scroll->setContentOffset(scroll->getMinContainerOffset());
}

// Fills one slot and, when first is set, moves the chain on to the next through afterIcon. Repeat
// looks pass false for first, or each would start the chain again. An index out of range returns
// without advancing, so addXin and addGengDuoIcon check it beforehand.
void AppView::fillIcon(Node* slot, bool hot, int index, bool fade, bool first) {
    AppManager* feed = AppManager::getInstance();
    const std::vector<APP_TYPE>& list = hot ? feed->huoBaoApps : feed->xinApps;
    if (!slot || index < 0 || index >= static_cast<int>(list.size())) return;
    Node* holder = slot->getParent();

    Sprite* icon = PromoViewKit::fillSlot(slot, list[static_cast<size_t>(index)]);
    // Has to follow fillSlot, so that a slot which has just received its icon no longer counts as
    // waiting.
    settleSpinner(holder);
    if (!icon) {
        // The slot looks again; the next slot does not wait for it.
        if (hot) feed->addPngHttp3(index);
        else feed->addPngHttp(index);
        PromoViewKit::lookAgain(this, slot, [this, hot, index](Node* s) { fillIcon(s, hot, index, false, false); });
        if (first) afterIcon(hot);
        return;
    }
    // Repeat looks pass fade as false and so do fade in: an icon that arrives late appears softly,
    // while one already loaded on a later visit shows at once.
    if (feed->getisFirst() || !fade) {
        icon->setOpacity(0);
        icon->runAction(FadeTo::create(kFadeTime, 255));
        if (Node* name = slot->getChildByName("name")) {
            name->setOpacity(0);
            name->runAction(FadeTo::create(kFadeTime, 255));
        }
    }
    bool badge = false;
    if (hot) {
        for (int b : feed->Bottom_New) badge = badge || b == index;
    } else {
        // Brings any value into 0 to 5, negative ones included: -1 gives -1, then 5, then 5.
        // newType is a public field, so its range is not guaranteed here.
        const int pattern = ((feed->newType % 6) + 6) % 6;
        for (int k : kBadgePatterns[pattern]) badge = badge || k == index;
    }
    if (badge) PromoViewKit::addNewBadge(slot);
    if (first) afterIcon(hot);
}

void AppView::afterIcon(bool hot) {
    if (hot) {
        addGengDuoIcon();
        return;
    }
    // After the first visit the delay is 0, so addXin runs nested inside fillIcon, one level
    // deeper for each slot.
    later(this, AppManager::getInstance()->getisFirst() ? kFirstStep : 0.f, [this] { addXin(); });
}

void AppView::addXin() {
    Node* xin = xinRow();
    const auto& apps = AppManager::getInstance()->xinApps;
    const std::vector<Node*> slots = slotsOf(xin);
    if (xinCount_ < static_cast<int>(slots.size()) && xinCount_ < static_cast<int>(apps.size())) {
        Node* slot = slots[static_cast<size_t>(xinCount_)];
        // Advanced before fillIcon, which can call addXin again before it returns; otherwise the
        // same slot would be filled without end.
        ++xinCount_;
        fillIcon(slot, false, xinCount_ - 1, true, true);
        return;
    }
    // Keeps a further call from starting the hot rows a second time.
    if (xinDone_) return;
    xinDone_ = true;
    settleSpinner(xin);  // fewer apps than slots: only a slot still without its icon keeps the spinner
    later(this, AppManager::getInstance()->getisFirst() ? 0.f : kHotRowsAfter, [this] { addGengDuo(); });
}

void AppView::addGengDuo() {
    hotRow_ = 0;
    addGengDuoCeng(0);
}

void AppView::addGengDuoCeng(int row) {
    Node* gengduo = gengDuoRoot();
    // The chain of hot rows ends here: with 3 rows, the call for row 3 does nothing.
    if (row >= hotRowTotal_ || !gengduo) return;
    Node* layer = TikoReaderManager::getNodeFromStudio("apps/apps_1ceng_shu.csb", ALIGN_NONE, SCALE_NONE, 768.f, 1024.f);
    gengduo->addChild(layer);
    Node* slots = layer->getChildByName("gengduo");
    if (slots)
        for (Node* slot : slots->getChildren()) slot->setVisible(false);
    // addGengDuoIcon finds the layer again by this tag.
    layer->setTag(row);
    const float rowScale = slots ? slots->getScaleY() : 1.f;
    // Rows stack downwards from the holder's origin, row 0 at 0 and each later one a scaled step
    // lower.
    layer->setPosition(0.f, -kRowStep * rowScale * static_cast<float>(row));
    hotRow_ = row;
    hotSlot_ = 0;
    addGengDuoIcon();
}

void AppView::addGengDuoIcon() {
    Node* gengduo = gengDuoRoot();
    Node* layer = gengduo ? gengduo->getChildByTag(hotRow_) : nullptr;
    Node* holder = layer ? layer->getChildByName("gengduo") : nullptr;
    if (!holder) return;
    const std::vector<Node*> slots = slotsOf(holder);
    const int hot = static_cast<int>(AppManager::getInstance()->huoBaoApps.size());
    // Row 2, slot 1 is hot app 9. In a list of 9 apps that is past the end, so the code goes on to
    // the next row, where the row total stops it.
    const int index = hotRow_ * 4 + hotSlot_;
    if (hotSlot_ < static_cast<int>(slots.size()) && index < hot) {
        Node* slot = slots[static_cast<size_t>(hotSlot_)];
        // Advanced first for the same reason as in addXin: afterIcon calls back here at once.
        ++hotSlot_;
        fillIcon(slot, true, index, true, true);
        return;
    }
    const int next = hotRow_ + 1;
    later(this, kRowPause, [this, next] { addGengDuoCeng(next); });
}

bool AppView::onTouchBegan(Touch* touch, Event* event) {
    // The click node carries the gesture from began to ended: the close button, the page itself
    // for a tap or scroll, or null when the touch is to be ignored.
    setClickNode(nullptr);
    if (!active_) return true;  // sliding out: nothing beneath is touched either
    const Vec2 point = touch->getLocation();
    Node* bar = closeBar_.get();
    Node* close = bar ? bar->getChildByName("close") : nullptr;
    if (getIsClickNode(close, point)) {
        setClickNode(close);
        return true;
    }
    // The scroll view gets the start even if the page cannot scroll; onTouchMoved then holds the
    // movement back.
    if (ScrollView* scroll = scroll_.get()) scroll->onTouchBegan(touch, event);
    setClickNode(this);
    touchX_ = point.x;
    touchY_ = point.y;
    return true;
}

void AppView::onTouchMoved(Touch* touch, Event* event) {
    if (getClickNode() != this || !scrollable_) return;
    if (ScrollView* scroll = scroll_.get()) scroll->onTouchMoved(touch, event);
}

void AppView::onTouchEnded(Touch* touch, Event* event) {
    Node* clicked = getClickNode();
    setClickNode(nullptr);
    if (!clicked || !active_) return;
    Node* bar = closeBar_.get();
    Node* close = bar ? bar->getChildByName("close") : nullptr;
    if (clicked == close) {
        TikoEffectManager::getInstance()->playSquash(close);
        TikoSoundManager::getInstance()->onPlayEffect(PromoViewKit::kClickSound);
        closeView();
        return;
    }
    if (clicked != this) return;
    ScrollView* scroll = scroll_.get();
    // The scroll view is told of the end before the tap test, so a drag is finished properly
    // although it opens nothing.
    if (scroll && scroll->isTracking()) scroll->onTouchEnded(touch, event);
    const Vec2 point = touch->getLocation();
    // Only the start and end points are compared, each axis on its own; a finger that wanders off
    // and returns still counts as a tap.
    if (std::fabs(point.x - touchX_) > kTapSlop || std::fabs(point.y - touchY_) > kTapSlop) return;  // a drag

    AppManager* feed = AppManager::getInstance();
    if (Node* xin = xinRow()) {
        for (Node* slot : slotsOf(xin))
            if (getIsClickNode(slot, point)) {
                PromoViewKit::openFirstNamed(feed->xinApps, slot->getName());
                return;
            }
    }
    if (Node* gengduo = gengDuoRoot()) {
        for (Node* layer : gengduo->getChildren()) {
            // A layer without the named child gives an empty list, so it is passed over.
            for (Node* slot : slotsOf(layer->getChildByName("gengduo")))
                if (getIsClickNode(slot, point)) {
                    PromoViewKit::openFirstNamed(feed->huoBaoApps, slot->getName());
                    return;
                }
        }
    }
}

void AppView::closeView() {
    if (closing_) return;
    // Set at once, so a second call cannot queue another slide; clearing active_ makes the page
    // swallow touches and act on none while it leaves.
    closing_ = true;
    active_ = false;
    const float w = Director::getInstance()->getVisibleSize().width;
    // Waits, slides one window width to the left, and only then removes the page, so RemoveSelf
    // has to stay last in the sequence.
    runAction(Sequence::create(DelayTime::create(kCloseDelay),
                               EaseBackIn::create(MoveTo::create(PromoViewKit::kSlideTime, Vec2(-w, 0.f))),
                               RemoveSelf::create()));
}
