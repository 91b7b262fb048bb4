// The tool box; see TikoToolView.h.
#include "kits/TikoToolView.h"

#include <cstdlib>  // std::abs on the truncated distances
#include <new>

#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/Touch.h"
#include "engine/render/ParticleSystem.h"
#include "locks/TikoLockManager.h"

using namespace engine;

namespace {
constexpr const char* kContainerName = "tool";
constexpr const char* kSceneryName = "noclick";
constexpr const char* kSwipeAreaName = "bg";
constexpr const char* kTapSound = "click_btn.mp3";
constexpr const char* kOpenSuffix = "kai";    // "<box>_kai": the open box
constexpr const char* kClosedSuffix = "guan";  // "<box>_guan": the closed box

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// s without its last n characters ("" when it is shorter).
std::string dropLast(const std::string& s, size_t n) {
    return s.size() > n ? s.substr(0, s.size() - n) : std::string();
}
// A string of n characters or fewer comes back whole, where dropLast would give "".
std::string lastChars(const std::string& s, size_t n) { return s.size() > n ? s.substr(s.size() - n) : s; }

bool isLocked(Node* node) { return TikoLockManager::getInstance()->getNodeIsLock(node); }
}  // namespace

TikoToolView* TikoToolView::create() { return finishCreate(new (std::nothrow) TikoToolView()); }

Node* TikoToolView::getToolContainer() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(kContainerName) : nullptr;
}

void TikoToolView::onEnter() {
    setDropType(TOOL_DROP_TOUCH);
    TikoDropView::onEnter();
    forEachTool([this](Node* group, Node* tool) {
        // Group "tool2" and tool "pen" give the key "tool2pen". Every child of a group is
        // recorded, shadows and scenery included, so onInitTool can put those back too.
        toolPositions_.push_back(
            TOOLPOSITION{group->getName() + tool->getName(), tool->getTag(), tool->getPosition(), tool->getRotation()});
        TikoLockManager::getInstance()->addNodeLock(tool);
    });
}

void TikoToolView::onInitTool() {
    forEachTool([this](Node* group, Node* tool) {
        // Stopped first, or a hop or lift still running would move the tool again after its reset.
        tool->stopAllActions();
        tool->setVisible(true);
        tool->setOpacity(255);
        const std::string name = group->getName() + tool->getName();
        for (const TOOLPOSITION& home : toolPositions_) {
            // The search does not stop at a match, so the last matching entry counts: after a
            // second entry that is the newest home. A tool without an entry becomes visible and
            // opaque but keeps its place, rotation and colour.
            if (home.name != name || home.tag != tool->getTag()) continue;
            tool->setPosition(home.position);
            tool->setRotation(home.rotation);
            tool->setColor(Color3B::WHITE);
        }
    });
    // Must come last: the loop above has made both halves of every box visible, and this hides the
    // open ones again.
    onDecodeHeZiState(nullptr);
}

void TikoToolView::onDecodeHeZiState(Node* node) {
    // The pressed half: which box (B) and which half.
    std::string box, suffix3, suffix4;
    // Pressing "a_guan" gives box "a": below, "a_kai" appears and "a_guan" hides, while "b_kai"
    // hides and "b_guan" appears. Pressing "a_kai" gives the same box but the other suffix, so
    // "a_kai" hides and "a_guan" returns.
    if (node && node->getName().size() > 4) {
        const std::string& name = node->getName();
        suffix3 = lastChars(name, 3);
        suffix4 = lastChars(name, 4);
        if (suffix3 == kOpenSuffix) box = dropLast(name, 4);
        if (suffix4 == kClosedSuffix) {
            box = dropLast(name, 5);
            // Written only when a closed half is pressed; closing a box leaves the name as it was.
            openHeZi_ = box;
        }
    }
    forEachTool([&](Node*, Node* tool) {
        const std::string& name = tool->getName();
        if (name.size() <= 3) return;  // too short to be half of a box; its shadow is left alone
        if (endsWith(name, kOpenSuffix)) {
            const bool pressedBox = dropLast(name, 4) == box;
            tool->setVisible(pressedBox && suffix3 != kOpenSuffix);
        } else if (endsWith(name, kClosedSuffix)) {
            const bool pressedBox = dropLast(name, 5) == box;
            tool->setVisible(!pressedBox || suffix4 != kClosedSuffix);
        }
        if (Node* shadow = getYingZi(tool)) shadow->setVisible(tool->isVisible());
    });
}

void TikoToolView::onToolClickMove() {
    Node* tool = getClickNode();
    if (!tool) return;
    // The lift is relative and is not undone here, so two taps raise the tool by 60 until
    // onInitTool brings it home.
    tool->runAction(MoveBy::create(kLiftTime, Vec2(0.f, kLiftHeight)));
    setShadowsVisible(tool, false);
}

void TikoToolView::onForeverJumpTool(std::string name, bool reset) {
    if (reset) onInitTool();
    Node* found = nullptr;
    forEachTool([&](Node*, Node* tool) {
        // The walk goes on after a hit, but the first match in child order is kept.
        if (!found && tool->getName() == name) found = tool;
    });
    if (!found) return;
    found->stopAllActions();
    // The jump has no offset, so each hop lands where it took off and the endless repeat does not
    // drift.
    found->runAction(RepeatForever::create(JumpBy::create(kHopTime, Vec2(), kHopHeight, 1)));
    // The shadows are made clear and not invisible; onInitTool brings them back by setting the
    // opacity to 255.
    for (Node* shadow : getYingZiList(found)) shadow->setOpacity(0);
}

bool TikoToolView::onTouchBegan(Touch* touch, Event*) {
    touchDown_ = touch->getLocation();
    setClickNode(nullptr);
    Node* container = getToolContainer();
    if (!container) return false;
    for (Node* group : std::vector<Node*>(container->getChildren())) {
        const std::vector<Node*> tools = group->getChildren();
        for (auto it = tools.rbegin(); it != tools.rend(); ++it) {  // topmost first
            Node* tool = *it;
            // Skipped nodes do not stop the search, so a touch on a shadow or on scenery can still
            // reach a tool beneath it.
            if (tool->getName() == kSceneryName || tool->getName() == kShadowName) continue;
            if (!getIsClickNode(tool, touchDown_)) continue;
            setClickNode(tool);
            // The click node is set before the hook is asked, since the hook reads it. A hook that
            // answers true has started a drag, and clearing the node sends later moves and the
            // lift to the drop hooks.
            if (getDropType() == TOOL_DROP_TOUCH && !isLocked(tool) && onToolDropBegan(touch)) setClickNode(nullptr);
            return true;  // claimed, locked or not
        }
    }
    return false;
}

void TikoToolView::onTouchMoved(Touch* touch, Event*) {
    Node* tool = getClickNode();
    if (!tool) {
        onToolDropMoved(touch);
        return;
    }
    if (tool->getName() == kSwipeAreaName || getDropType() != TOOL_DROP_MOVE) return;
    // At a fit scale of 1.5 the finger has to move 90 points.
    const float threshold = kDragThreshold * TikoScreenManager::getInstance()->getScreenSmallScale(768.f, 1024.f);
    const Vec2 at = touch->getLocation();
    const bool away = getIsVertical() ? (touchDown_.x - at.x >= threshold)   // a side box: leftwards
                                      : (at.y - touchDown_.y >= threshold);  // a bottom box: upwards
    if (!away || isLocked(tool)) return;
    // A hook that answers false is asked again on every further move beyond the threshold.
    if (onToolDropBegan(touch)) setClickNode(nullptr);
}

void TikoToolView::onTouchEnded(Touch* touch, Event*) {
    Node* tool = getClickNode();
    if (!tool) {
        onToolDropEnded(touch);
        return;
    }
    const Vec2 at = touch->getLocation();
    // The cast drops the fraction, so a distance of 50.9 still counts as 50 and as a tap.
    const int dx = static_cast<int>(at.x - touchDown_.x);
    const int dy = static_cast<int>(at.y - touchDown_.y);
    if (std::abs(dx) > kTapSlop || std::abs(dy) > kTapSlop || tool->getName() == kSwipeAreaName) return;
    // Played before the lock is tested, so a locked tool clicks as well.
    TikoSoundManager::getInstance()->onPlayEffect(kTapSound);
    if (isLocked(tool)) {
        TikoLockManager::getInstance()->onClickNodeLock(tool);
        return;
    }
    onToolClick(touch);
}

void TikoToolView::onToolRowBegan(Touch* touch, const TOOL_LOOK& tool) {
    setDropNode(getClickNode());
    onDropBegin(touch, tool.picture, false, false);
    // The copy is fetched only after onDropBegin and may be null; tilt and spray are then skipped,
    // but the looping sound still starts.
    Sprite* copy = getDropingView();
    if (copy && tool.tilt != 0.f) {
        copy->setRotation(tool.tilt);
        copy->runAction(RotateTo::create(kTiltTime, 0.f));
    }
    if (copy && tool.spray.file[0]) {
        if (ParticleSystem* spray = ParticleSystem::create(tool.spray.file)) {
            spray->setRotation(tool.spray.rotation);
            const Size& size = copy->getContentSize();
            copy->addChild(spray, tool.spray.z);
            // The spray is a child of the copy, so its shares apply to the unscaled size: 0.5 and
            // 1 on an 80 x 120 copy give (40, 120).
            spray->setPosition(Vec2(tool.spray.x * size.width, tool.spray.y * size.height));
        }
    }
    if (tool.loopSound[0]) TikoSoundManager::getInstance()->onPlayLoopEffect(tool.loopSound);
}

Vec2 TikoToolView::getToolTip(const Vec2& point, const TOOL_LOOK& tool) const {
    Sprite* copy = getDropingView();
    if (!copy) return point;
    const Size& size = copy->getContentSize();
    // Here the result is in window points, so the copy's scale counts: x = 300 with a share of
    // -0.5, a width of 80 and a scale of 0.5 gives 280. The copy's rotation is not taken into
    // account.
    return Vec2(point.x + tool.tipX * size.width * copy->getScaleX(),
                point.y + tool.tipY * size.height * copy->getScaleY());
}

// Needs the same row that started the drag, as the sound is stopped by its name, and must run
// while the copy still exists, or its sprays are not reached.
void TikoToolView::onToolRowEnded(const TOOL_LOOK& tool) {
    if (tool.loopSound[0]) TikoSoundManager::getInstance()->onStopLoopEffect(tool.loopSound);
    if (Sprite* copy = getDropingView())
        for (Node* child : copy->getChildren())
            if (auto* spray = dynamic_cast<ParticleSystem*>(child)) spray->stopSystem();
}
