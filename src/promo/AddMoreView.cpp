// The more-games bubbles; see AddMoreView.h.
#include "promo/AddMoreView.h"

#include <cstdlib>
#include <new>

#include "core/TikoReaderManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "engine/formats/LayoutTimeline.h"
#include "engine/render/Label.h"
#include "engine/scene/Sprite.h"
#include "promo/AppManager.h"
#include "promo/PromoViewKit.h"

using namespace engine;

// Fills up to three bubbles from the promotion feed, keeps them hidden until play_anim() and opens
// an app when its bubble is tapped. onRun() builds the layout and starts filling at once if both
// lists are in, otherwise getHttp() does so later. addIcon() and fillIcon() then call each other,
// one slot further each time, while a bubble without its picture retries on its own. filled_
// counts the slots tried and waiting_ those still lacking a picture; maybeWobble() reads both to
// decide when the wobble may begin.
AddMoreView* AddMoreView::create() { return finishCreate(new (std::nothrow) AddMoreView()); }

AddMoreView::~AddMoreView() {
    if (timeline_) timeline_->release();
}

Node* AddMoreView::slots() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("root") : nullptr;
}

Node* AddMoreView::nameRoot() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("name_root") : nullptr;
}

void AddMoreView::onRun() {
    LayoutTimeline* timeline = nullptr;
    Node* ui = LayoutReader::createNode("apps/add_more_anim_node.csb", &timeline);
    TikoReaderManager::applyScale(ui, SCALE_NONE, 768.f, 1024.f);
    TikoReaderManager::applyAlign(ui, ALIGN_NONE, 768.f, 1024.f);
    if (timeline) {
        // play_anim() needs the timeline long after this method returns, so the view holds its own
        // reference; the destructor gives it back.
        timeline->retain();
        timeline_ = timeline;
    }
    setUINode(ui);
    addChild(ui);
    setVisible(false);

    Node* names = nameRoot();
    AppManager* feed = AppManager::getInstance();
    if (feed->nothingWillCome()) {  // nothing will come: no bubbles and no empty name pills
        for (Node* holder : {slots(), names})
            if (holder) holder->setVisible(false);
        return;
    }
    if (Node* root = slots()) {
        for (Node* slot : root->getChildren()) {
            // Name labels are paired with bubbles by equal tag. The text that came with the layout
            // is cleared so that no name shows before its app is in.
            if (auto* label = dynamic_cast<Label*>(names ? names->getChildByTag(slot->getTag()) : nullptr))
                label->setString("");
            Sprite* spinner = PromoViewKit::makeSpinner();
            const Size box = slot->getContentSize();
            spinner->setPosition(box.width / 2.f, box.height / 2.f);
            slot->addChild(spinner, 2);
        }
    }

    if (feed->isXinLoaded && feed->isHuoBaoLoaded) {
        fillPool();
        addIcon();
    } else {
        PromoViewKit::waitForLists(this, kWaitTag, [this] { getHttp(); });
    }
}

// The pool holds indices into huoBaoApps, so a drawn number can go to fillIcon() as it is. It has
// to be filled after the hot list has loaded and before the first addIcon().
void AddMoreView::fillPool() {
    pool_.clear();
    const int n = static_cast<int>(AppManager::getInstance()->huoBaoApps.size());
    for (int i = 0; i < n; ++i) pool_.push_back(i);
}

void AddMoreView::getHttp() {
    AppManager* feed = AppManager::getInstance();
    // Both lists are needed, since the first bubble draws from one and the others from the other.
    // Until then this returns with the wait still running, so it may be called repeatedly.
    if (!feed->isXinLoaded || !feed->isHuoBaoLoaded) return;
    stopActionByTag(kWaitTag);
    fillPool();
    addIcon();
}

int AddMoreView::getSuiJiShu() {
    lastIndex_ = PromoViewKit::pickWithoutRepeat(pool_, used_);
    return lastIndex_;
}

void AddMoreView::addIcon() {
    Node* root = slots();
    if (!root || filled_ >= kSlots || filled_ >= static_cast<int>(root->getChildren().size())) {
        maybeWobble();
        return;
    }
    Node* slot = root->getChildren()[static_cast<size_t>(filled_)];
    // The counter moves on before an app is picked, so the nested addIcon() calls below take the
    // next slot. It counts slots tried, not slots that got an app.
    const int at = filled_++;
    AppManager* feed = AppManager::getInstance();
    const int news = static_cast<int>(feed->xinApps.size());
    // Slot 0 takes a random new app, the later slots draw from the hot pool. The test for an empty
    // list also keeps the remainder from dividing by zero; -1 leaves the bubble out.
    const int index = at == 0 ? (news > 0 ? std::rand() % news : -1) : getSuiJiShu();
    if (index < 0) {
        // No app for this bubble (the list came empty, or every app is
        // installed): it shows neither a spinner nor an empty bubble, nor
        // an empty name plate.
        slot->setVisible(false);
        if (Node* names = nameRoot())
            for (Node* child : names->getChildren())
                if (child->getTag() == slot->getTag() || child->getTag() == slot->getTag() + kPlateTagOffset)
                    child->setVisible(false);
        addIcon();
        return;
    }
    fillIcon(slot, at != 0, index, true);
}

void AddMoreView::fillIcon(Node* slot, bool hot, int index, bool first) {
    AppManager* feed = AppManager::getInstance();
    const auto& apps = hot ? feed->huoBaoApps : feed->xinApps;
    if (!slot || index < 0 || index >= static_cast<int>(apps.size())) return;
    const APP_TYPE& app = apps[static_cast<size_t>(index)];
    Node* names = nameRoot();
    Node* label = names ? names->getChildByTag(slot->getTag()) : nullptr;
    const bool filled = PromoViewKit::fillSlot(slot, app, 1.f, label, PromoViewKit::cutName(app.name)) != nullptr;
    if (filled && !first) --waiting_;
    // A bubble is counted once, on its first failed try, and taken off when a later try succeeds;
    // failed retries change nothing. The count must rise before addIcon() below: if only the first
    // picture is missing, the nested call for the last bubble already sees filled_ at 3, and
    // waiting_ at 1 is what holds the wobble back.
    if (!filled && first) ++waiting_;
    if (!filled) {
        // The bubble keeps its spinner and looks again; the next bubble does not wait for it.
        if (hot) feed->addPngHttp3(index);
        else feed->addPngHttp(index);
        // The retry carries the index rather than the app, so each look reads the list entry
        // afresh. It passes first as false, so it does not move on to another slot.
        PromoViewKit::lookAgain(this, slot, [this, hot, index](Node* s) { fillIcon(s, hot, index, false); });
    }
    if (first && filled_ < kSlots) addIcon();
    maybeWobble();
}

void AddMoreView::maybeWobble() {
    // The wobble starts once every bubble tried is there.
    if (wobbling_ || filled_ < kSlots || waiting_ != 0) return;
    wobbling_ = true;
    startWobble();
}

void AddMoreView::startWobble() {
    Node* root = slots();
    if (!root) return;
    const auto& all = root->getChildren();
    // The pause in each round is as many seconds as there are slots, and slot i starts i seconds
    // late. With three slots a round lasts 0.5 + 3 = 3.5 seconds and the swings start at 0, 1 and
    // 2 seconds, so the bubbles move one after another.
    const float n = static_cast<float>(all.size());
    auto wobble = [n] {
        return RepeatForever::create(Sequence::create(RotateTo::create(0.15f, 10.f), RotateTo::create(0.2f, -10.f),
                                                      RotateTo::create(0.15f, 0.f), DelayTime::create(n)));
    };
    for (size_t i = 0; i < all.size(); ++i) {
        Node* slot = all[i];
        if (i == 0) {
            slot->runAction(wobble());
            continue;
        }
        // The callback runs only after the delay, so it holds the slot weakly and does nothing if
        // the slot is gone by then.
        WeakPtr<Node> weak(slot);
        slot->runAction(Sequence::create(DelayTime::create(static_cast<float>(i)), CallFunc::create([weak, wobble] {
            if (Node* s = weak.get()) s->runAction(wobble());
        })));
    }
}

void AddMoreView::play_anim() {
    // Set before the timeline is looked at, so the bubbles can be seen and tapped even when there
    // is no animation to play.
    active_ = true;
    setVisible(true);
    Node* ui = getUINode();
    if (!ui || !timeline_) return;
    // Ends a run still in progress, so that calling this again does not leave two timeline actions
    // driving the same nodes.
    ui->stopActionByTag(TikoReaderManager::kTimelineTag);
    Action* play = LayoutReader::createTimelineAction(timeline_, false);
    if (!play) return;
    play->setTag(TikoReaderManager::kTimelineTag);
    ui->runAction(play);
}

bool AddMoreView::getIsClickNodeCircle(Node* node, const Vec2& point, float diameter) {
    if (!node || !node->isVisible() || node->getOpacity() == 0) return false;
    if (!TikoScreenManager::getInstance()->getScreenNodeVisible(node)) return false;
    // getPosition() is in the parent's space, so the touch is brought there too, and the circle
    // scales with the layout. With a diameter of 150, a point 74 units away hits and one exactly
    // 75 away does not.
    const Vec2 local = node->getParent() ? node->getParent()->convertToNodeSpace(point) : point;
    return local.distance(node->getPosition()) < diameter / 2.f;
}

bool AddMoreView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    if (!active_) return false;
    Node* root = slots();
    if (!root) return false;
    for (Node* slot : root->getChildren())
        if (getIsClickNodeCircle(slot, touch->getLocation(), kHitDiameter)) {
            setClickNode(slot);
            return true;
        }
    return false;
}

void AddMoreView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    setClickNode(nullptr);
    if (!clicked || clicked->getParent() != slots()) return;
    // One tap opens one app: the hot list first, as the other views do.
    AppManager* feed = AppManager::getInstance();
    // The app is looked up by the slot's name, not by a stored index. The new list is tried only
    // when the hot list reports no match, so one tap cannot open two apps.
    if (!PromoViewKit::openFirstNamed(feed->huoBaoApps, clicked->getName()))
        PromoViewKit::openFirstNamed(feed->xinApps, clicked->getName());
}
