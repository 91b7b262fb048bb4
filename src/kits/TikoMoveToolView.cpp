// The paged tool box; see TikoMoveToolView.h.
#include "kits/TikoMoveToolView.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "core/TikoSoundManager.h"
#include "core/TouchArea.h"
#include "engine/Director.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr const char* kSwipeAreaName = "bg";
constexpr const char* kDotCurrent = "common/page_c.png";
constexpr const char* kDotOther = "common/page_n.png";
constexpr float kSwipeShare = 7.f;  // a swipe counts beyond a seventh of the window width
constexpr float kTapSlop = 50.f;    // a touch that ends this near where it began is a tap
constexpr const char* kDotSound = "click_btn.mp3";

// Page 2 gives "tool2", the name of its group in the container.
std::string pageName(int page) { return "tool" + std::to_string(page); }
}  // namespace

TikoMoveToolView* TikoMoveToolView::create() { return finishCreate(new (std::nothrow) TikoMoveToolView()); }

void TikoMoveToolView::onEnter() {
    TikoToolView::onEnter();
    // Must follow the base call, which sets TOOL_DROP_TOUCH on every entry.
    setDropType(TOOL_DROP_MOVE);
}

bool TikoMoveToolView::onTouchBegan(Touch* touch, Event* event) {
    // Cleared before the tools are tested, so a touch claimed by a tool never carries the flag of
    // an earlier touch. A tool lying under the dots therefore wins over them.
    touchOnDots_ = false;
    if (TikoToolView::onTouchBegan(touch, event)) return true;
    Node* ui = getUINode();
    Node* area = ui ? ui->getChildByName(kSwipeAreaName) : nullptr;
    if (!getIsClickNode(area, touch->getLocation())) return false;
    // As the click node, "bg" lets onTouchMoved drag the page along, while the tool box's own
    // handlers refuse to drag or tap a node of that name.
    setClickNode(area);
    touchOnDots_ = pageAtDots(touch->getLocation()) > 0;  // a swipe from there still swipes
    return true;
}

Rect TikoMoveToolView::getPageDotsTouchBox() const {
    Node* dots = pageDots_.get();
    if (!dots || dots->getChildren().empty()) return Rect();
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f, margin = 0.f;
    bool first = true;
    for (Node* dot : dots->getChildren()) {
        const Rect box = TouchArea::windowBox(dot);
        // The first dot seeds the extents; starting from the zeros would stretch the box to the
        // window's origin.
        if (first) {
            minX = box.getMinX(), minY = box.getMinY(), maxX = box.getMaxX(), maxY = box.getMaxY();
            margin = box.size.width * 0.25f;  // half the gap: with it every dot owns one 1.5 x width step
            first = false;
            continue;
        }
        minX = std::min(minX, box.getMinX()), minY = std::min(minY, box.getMinY());
        maxX = std::max(maxX, box.getMaxX()), maxY = std::max(maxY, box.getMaxY());
    }
    // Three dots 20 wide spanning x = 0 to 80 get a margin of 5 on each side: -5 to 85, which is
    // 90 wide or three steps of 30. If that is below the least size, the box grows evenly about
    // its centre.
    minX -= margin, maxX += margin;
    const float least = TouchArea::minPoints();
    const float w = std::max(maxX - minX, least), h = std::max(maxY - minY, least);
    const float midX = (minX + maxX) / 2.f, midY = (minY + maxY) / 2.f;
    return Rect(midX - w / 2.f, midY - h / 2.f, w, h);
}

int TikoMoveToolView::pageAtDots(const Vec2& point) const {
    Node* dots = pageDots_.get();
    if (!dots || !dots->isVisible() || !getPageDotsTouchBox().containsPoint(point)) return 0;
    int nearest = 0;
    float best = 0.f;
    for (Node* dot : dots->getChildren()) {
        const Rect box = TouchArea::windowBox(dot);
        const float d = std::abs(point.x - box.getMidX());
        // Tags start at 1, so 0 doubles as "none yet". Only the distance in x counts, and on a tie
        // the earlier dot stays.
        if (nearest == 0 || d < best) nearest = dot->getTag(), best = d;
    }
    return nearest;
}

void TikoMoveToolView::onTouchMoved(Touch* touch, Event* event) {
    // Read before the base call, which clears the click node when a drag begins. Set before and
    // null after means the drag began with this very move; null both times means it was already
    // under way.
    const bool hadClickNode = getClickNode() != nullptr;
    TikoToolView::onTouchMoved(touch, event);
    Node* container = getToolContainer();
    if (!container) return;
    if (getClickNode()) {
        // The page follows the finger (the finger wins over a page move under way).
        Node* ui = getUINode();
        const float uiScale = ui && ui->getScaleX() != 0.f ? ui->getScaleX() : 1.f;
        Node* page = container->getChildByName(pageName(getCurrentPage()));
        const float pageX = page ? page->getPositionX() : static_cast<float>(getCurrentPage() - 1) * kPageWidth;
        container->stopAllActionsByTag(kPageMoveTag);
        // The finger's path is in window points and is divided by the scale to match the
        // container's units. On page 2 at scale 0.5, a finger 60 to the left gives -60 / 0.5 - 768
        // = -888.
        container->setPositionX((touch->getLocation().x - getTouchDownPoint().x) / uiScale - pageX);
    } else if (hadClickNode) {
        onInitPage(true, 0.f);  // a drag has just begun: the page goes back
    }
}

void TikoMoveToolView::onTouchEnded(Touch* touch, Event* event) {
    TikoToolView::onTouchEnded(touch, event);
    // After a drag nothing is left to do: the page was sent back when the drag began.
    if (!getClickNode()) return;
    const float w = Director::getInstance()->getVisibleSize().width;
    const float moved = touch->getLocation().x - getTouchDownPoint().x;
    const float rose = touch->getLocation().y - getTouchDownPoint().y;
    if (touchOnDots_ && std::abs(moved) <= kTapSlop && std::abs(rose) <= kTapSlop) {
        // A tap on the dots: to the page of the nearest one, with a swipe's slide.
        const int page = pageAtDots(getTouchDownPoint());
        if (page >= 1 && page <= getMaxPage() && page != getCurrentPage()) {
            TikoSoundManager::getInstance()->onPlayEffect(kDotSound);
            setCurrentPage(page);
        }
        onInitPage(true, 0.f);
        return;
    }
    // In a window 700 wide the finger must travel more than 100. The two tests need opposite signs
    // of moved, so one swipe turns at most one page.
    if (getCurrentPage() > 1 && moved > w / kSwipeShare) setCurrentPage(getCurrentPage() - 1);
    if (getCurrentPage() < getMaxPage() && -moved > w / kSwipeShare) setCurrentPage(getCurrentPage() + 1);
    // Also needed when the page did not change, since the container still stands where the finger
    // left it.
    onInitPage(true, 0.f);
}

void TikoMoveToolView::onInitPage(bool flag, float delay) {
    Node* ui = getUINode();
    if (!ui) return;

    // The container goes to the current page.
    if (Node* container = getToolContainer()) {
        // Only the earlier page move is stopped, by its tag; other actions on the container keep
        // running.
        container->stopAllActionsByTag(kPageMoveTag);
        // Page 1 gives 0, page 3 gives -1536.
        const Vec2 target(static_cast<float>(1 - getCurrentPage()) * kPageWidth, 0.f);
        Action* move = nullptr;
        if (flag) {
            move = MoveTo::create(kSnapTime, target);
        } else {
            // With four pages the container starts at -2304 and the slide lasts 2 s, whichever
            // page it goes to.
            container->setPositionX(static_cast<float>(1 - getMaxPage()) * kPageWidth);  // the last page first
            FiniteTimeAction* slide =
                EaseBackInOut::create(MoveTo::create(static_cast<float>(getMaxPage()) * kSlidePerPage, target));
            move = delay > 0.f ? static_cast<Action*>(Sequence::create(DelayTime::create(delay), slide)) : slide;
        }
        if (move) {
            move->setTag(kPageMoveTag);
            container->runAction(move);
        }
    }

    // The dots, centred across the design width.
    Node* dots = pageDots_.get();
    // The UI node owns the dots' parent and the member only watches it, so it is made once and
    // made anew if it has gone.
    if (!dots) {
        dots = Node::create();
        ui->addChild(dots);
        pageDots_ = dots;
    }
    dots->removeAllChildren();
    for (int i = 1; i <= getMaxPage(); ++i) {
        Sprite* dot = Sprite::create(i == getCurrentPage() ? kDotCurrent : kDotOther);
        // A missing picture costs only its own dot; the others keep their places, as x depends on
        // i.
        if (!dot) continue;
        dot->setTag(i);  // the page it stands for
        const Size size = dot->getContentSize();
        // The step of 1.5 widths leaves a gap of half a width, which the margin in
        // getPageDotsTouchBox relies on; change both together.
        const float x = 1.5f * size.width * static_cast<float>(i - 1) +
                        (kPageWidth - 1.5f * size.width * static_cast<float>(getMaxPage())) / 2.f;
        dot->setPosition(x, 0.75f * size.height);
        dots->addChild(dot);
    }

    // The last page is updated before the hook runs, so a hook that calls onInitPage again does
    // not call itself without end. The hook runs when the move starts, not when it arrives.
    if (getLastPage() != getCurrentPage()) {
        setLastPage(getCurrentPage());
        onDecodePage();
    }
}
