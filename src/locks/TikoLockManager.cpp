// The lock registry; see TikoLockManager.h.
#include "locks/TikoLockManager.h"

#include <algorithm>
#include <iterator>  // std::size

#include "core/TikoSDKManager.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoSoundManager.h"
#include "core/TikoUiLayer.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "locks/LockView.h"
#include "locks/VideoLoadingView.h"

using namespace engine;

namespace {

// The locks, as runs of numbers over groups of names: for each number in
// turn, every name of the row. The salon's dress-up lists name their icons
// after the plain group up to item 7 and after the "neigou" group from 8;
// the level list's target styles are "yangshi" nodes tagged with the style.
struct LockRow {
    const char* const* names;
    size_t nameCount;
    int first;
    int last;
};

constexpr const char* kFenDiHe[] = {"icon_makeup_fendihe"};
constexpr const char* kNeiGouFenDiHe[] = {"neigou_icon_makeup_fendihe"};
constexpr const char* kYangShi[] = {"yangshi"};
constexpr const char* kDressUp[] = {"icon_makeup_yifu", "icon_makeup_toushi", "icon_makeup_erhuan",
                                    "icon_makeup_xianglian", "icon_makeup_yanse"};
constexpr const char* kNeiGouDressUp[] = {"neigou_icon_makeup_yifu", "neigou_icon_makeup_toushi",
                                          "neigou_icon_makeup_erhuan", "neigou_icon_makeup_xianglian",
                                          "neigou_icon_makeup_yanse"};

constexpr LockRow kLockTable[] = {
    {kFenDiHe, std::size(kFenDiHe), 2, 2},
    {kNeiGouFenDiHe, std::size(kNeiGouFenDiHe), 3, 3},
    {kYangShi, std::size(kYangShi), 9, 12},
    {kDressUp, std::size(kDressUp), 3, 7},
    {kNeiGouDressUp, std::size(kNeiGouDressUp), 8, 12},
};

constexpr size_t lockCount() {
    size_t n = 0;
    for (const LockRow& row : kLockTable) n += row.nameCount * static_cast<size_t>(row.last - row.first + 1);
    return n;
}
static_assert(lockCount() == 56, "the lock table holds 56 locks");

// A node's badge place, as fractions of its box.
constexpr float kNodeBadgeX = 0.5f, kNodeBadgeY = 0.2f;

// The padlock's wobble: out, across, back, home (degrees about where it was).
constexpr float kWobbleTurns[][2] = {{0.06f, 12.f}, {0.12f, -12.f}, {0.1f, 6.f}, {0.06f, 0.f}};

}  // namespace

TikoLockManager* TikoLockManager::instance_ = nullptr;

TikoLockManager* TikoLockManager::getInstance() {
    if (!instance_) {
        instance_ = new TikoLockManager();
        instance_->onInitLock();
    }
    return instance_;
}

#ifdef SALON_TESTING
void TikoLockManager::resetInstance() {
    delete instance_;
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoLockManager::resetInstance);
}
#endif

// --- The table ------------------------------------------------------------------------------------

void TikoLockManager::onInitLock() {
    locks_.reserve(locks_.size() + lockCount());
    for (const LockRow& row : kLockTable)
        for (int number = row.first; number <= row.last; ++number)
            for (size_t i = 0; i < row.nameCount; ++i) locks_.push_back(LOCK_TYPE{row.names[i], number});
}

bool TikoLockManager::isLocked(const std::string& name, int number) const {
    return std::any_of(locks_.begin(), locks_.end(),
                       [&](const LOCK_TYPE& lock) { return lock.number == number && lock.name == name; });
}

int TikoLockManager::eraseLocks(const std::string& name, int number) {
    const size_t before = locks_.size();
    locks_.erase(std::remove_if(locks_.begin(), locks_.end(),
                                [&](const LOCK_TYPE& lock) { return lock.number == number && lock.name == name; }),
                 locks_.end());
    return static_cast<int>(before - locks_.size());
}

bool TikoLockManager::getNodeIsLock(Node* node) const { return node && isLocked(node->getName(), node->getTag()); }

// --- Padlocks ---------------------------------------------------------------------------------------

void TikoLockManager::addBadge(Node* owner, float fx, float fy) {
    // A second badge would outlive the unlock, which takes off only one.
    if (owner->getChildByName(LockView::kViewName)) return;
    LockView* badge = LockView::create();
    if (!badge) return;
    badge->addLockPng(false);
    const Size box = owner->getContentSize();
    badge->setPosition(box.width * fx, box.height * fy);
    owner->addChild(badge);
}

void TikoLockManager::addNodeLock(Node* node) {
    if (getNodeIsLock(node)) addBadge(node, kNodeBadgeX, kNodeBadgeY);
}

void TikoLockManager::removeNodeLock(Node* node) {
    if (!node) return;
    for (int erased = eraseLocks(node->getName(), node->getTag()); erased > 0; --erased)
        node->removeChildByName(LockView::kViewName, true);
}

// --- Unlocking ----------------------------------------------------------------------------------------


void TikoLockManager::onClickNodeLock(Node* node) { startUnlock(node); }

void TikoLockManager::startUnlock(Node* node) {
    if (!node) return;
    if (!getRewardVideoSuccess()) {
        // Nothing is asked for; the padlock wobbles so the child sees the tap was heard.
        log("unlock: no rewarded video ready; '%s' %d stays locked", node->getName().c_str(), node->getTag());
        Node* badge = node->getChildByName(LockView::kViewName);
        if (!badge || badge->getActionByTag(kWobbleTag)) return;
        const float home = badge->getRotation();
        std::vector<FiniteTimeAction*> turns;
        for (const auto& turn : kWobbleTurns) turns.push_back(RotateTo::create(turn[0], home + turn[1]));
        Action* wobble = Sequence::create(turns);
        wobble->setTag(kWobbleTag);
        badge->runAction(wobble);
        return;
    }
    TikoUiLayer* layer = TikoUiLayer::getInstance();
    if (!layer->getChildByName(VideoLoadingView::kViewName)) {
        if (VideoLoadingView* overlay = VideoLoadingView::create()) {
            overlay->setName(VideoLoadingView::kViewName);
            layer->addChild(overlay);
            // A host that never reports back must not keep the child under the overlay.
            overlay->runAction(Sequence::create(DelayTime::create(kVideoWaitLimit), CallFunc::create([] {
                log("unlock: no word from the host in %.0f s; the waiting overlay closes", kVideoWaitLimit);
                TikoLockManager::getInstance()->onGiveUpRewardVideo();
            })));
        }
    }
    setOpenLock(node);
    TikoSDKManager::showRewardVideo();
}

bool TikoLockManager::onGiveUpRewardVideo() {
    if (!TikoUiLayer::getInstance()->getChildByName(VideoLoadingView::kViewName)) return false;
    TikoSoundManager::getInstance()->onPlayBgSoundAD();
    onRewardVideoClose(false);
    return true;
}

void TikoLockManager::onRewardVideoClose(bool complete) {
    TikoUiLayer::getInstance()->removeChildByName(VideoLoadingView::kViewName, true);
    Node* open = getOpenLock();
    if (!complete || !open) return;
    // The lock paid for is the one asked for now: a tap on another padlock in
    // the next 0.2 s (a host that has the next video ready at once) must not
    // take its place. A second report of the same video opens nothing more.
    if (open->getActionByTag(kOpenTag)) return;
    Action* opening = Sequence::create(DelayTime::create(kOpenDelay), CallFunc::create([open] {
        TikoLockManager::getInstance()->finishUnlock(open);  // runs on open, so open is alive
    }));
    opening->setTag(kOpenTag);
    open->runAction(opening);
}

void TikoLockManager::finishUnlock(Node* open) {
    if (!removeIconLockOf(open)) removeNodeLock(open);
    TikoEffectLayer::getInstance()->addParticle(kStarParticle, open);
    TikoSoundManager::getInstance()->onPlayEffect(kOpenSound);
    if (getOpenLock() == open) setOpenLock(nullptr);
}
