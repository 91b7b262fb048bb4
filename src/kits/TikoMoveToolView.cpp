// The paged tool box; see TikoMoveToolView.h.
#include "kits/TikoMoveToolView.h"

#include <new>
#include <string>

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

std::string pageName(int page) { return "tool" + std::to_string(page); }
}  // namespace

TikoMoveToolView* TikoMoveToolView::create() { return finishCreate(new (std::nothrow) TikoMoveToolView()); }

void TikoMoveToolView::onEnter() {
    TikoToolView::onEnter();
    setDropType(TOOL_DROP_MOVE);
}

bool TikoMoveToolView::onTouchBegan(Touch* touch, Event* event) {
    if (TikoToolView::onTouchBegan(touch, event)) return true;
    Node* ui = getUINode();
    Node* area = ui ? ui->getChildByName(kSwipeAreaName) : nullptr;
    if (!getIsClickNode(area, touch->getLocation())) return false;
    setClickNode(area);
    return true;
}

void TikoMoveToolView::onTouchMoved(Touch* touch, Event* event) {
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
        container->setPositionX((touch->getLocation().x - getTouchDownPoint().x) / uiScale - pageX);
    } else if (hadClickNode) {
        onInitPage(true, 0.f);  // a drag has just begun: the page goes back
    }
}

void TikoMoveToolView::onTouchEnded(Touch* touch, Event* event) {
    TikoToolView::onTouchEnded(touch, event);
    if (!getClickNode()) return;
    const float w = Director::getInstance()->getVisibleSize().width;
    const float moved = touch->getLocation().x - getTouchDownPoint().x;
    if (getCurrentPage() > 1 && moved > w / kSwipeShare) setCurrentPage(getCurrentPage() - 1);
    if (getCurrentPage() < getMaxPage() && -moved > w / kSwipeShare) setCurrentPage(getCurrentPage() + 1);
    onInitPage(true, 0.f);
}

void TikoMoveToolView::onInitPage(bool flag, float delay) {
    Node* ui = getUINode();
    if (!ui) return;

    // The container goes to the current page.
    if (Node* container = getToolContainer()) {
        container->stopAllActionsByTag(kPageMoveTag);
        const Vec2 target(static_cast<float>(1 - getCurrentPage()) * kPageWidth, 0.f);
        Action* move = nullptr;
        if (flag) {
            move = MoveTo::create(kSnapTime, target);
        } else {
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
    if (!dots) {
        dots = Node::create();
        ui->addChild(dots);
        pageDots_ = dots;
    }
    dots->removeAllChildren();
    for (int i = 1; i <= getMaxPage(); ++i) {
        Sprite* dot = Sprite::create(i == getCurrentPage() ? kDotCurrent : kDotOther);
        if (!dot) continue;
        const Size size = dot->getContentSize();
        const float x = 1.5f * size.width * static_cast<float>(i - 1) +
                        (kPageWidth - 1.5f * size.width * static_cast<float>(getMaxPage())) / 2.f;
        dot->setPosition(x, 0.75f * size.height);
        dots->addChild(dot);
    }

    if (getLastPage() != getCurrentPage()) {
        setLastPage(getCurrentPage());
        onDecodePage();
    }
}
