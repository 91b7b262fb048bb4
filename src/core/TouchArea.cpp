// Touch areas; see TouchArea.h.
#include "core/TouchArea.h"

#include <algorithm>

#include "core/TikoScreenManager.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

// The game's fit scale on the 1080 x 2400 phone, where a dp is 2.625 points.
constexpr float kPhoneFit = 1080.f / 768.f;
constexpr float kPhonePointsPerDp = 2.625f;

}  // namespace

float TouchArea::pointsPerDp() {
    // On the 1080 x 2400 phone the fit scale equals kPhoneFit, 1.40625, and 2.625 remains. A 768 x
    // 1024 window has scale 1 and gets about 1.87, which makes 48 dp about 89.6 points.
    return kPhonePointsPerDp * TikoScreenManager::getInstance()->getScreenSmallScale(768.f, 1024.f) / kPhoneFit;
}

float TouchArea::minPoints() { return kMinDp * pointsPerDp(); }

void TouchArea::widen(Node* node) {
    // A second call ends here, so a menu item keeps the minimum size worked out the first time,
    // even if its menu's scale has changed since.
    if (!node || isWidened(node)) return;
    if (auto* item = dynamic_cast<MenuItem*>(node)) {
        // A menu finds its items by their rect(), in the menu's space.
        const Node* menu = item->getParent();
        // The distance between two mapped points one unit apart is the menu's full scale along x,
        // ancestors included; its position cancels out.
        const float scale =
            menu ? menu->convertToWorldSpace(Vec2(1.f, 0.f)).distance(menu->convertToWorldSpace(Vec2(0.f, 0.f))) : 1.f;
        // At scale 0.5, a minimum of 90 points becomes 180 menu units. The lower bound avoids a
        // division by zero for a menu scaled to 0.
        const float side = minPoints() / std::max(scale, 1e-3f);
        item->setMinTouchSize(Size(side, side));
    }
    Node* mark = Node::create();  // draws nothing and has no size: only the mark
    mark->setName(kMarkName);
    node->addChild(mark);
}

void TouchArea::widenChildren(Node* parent, std::initializer_list<const char*> names) {
    if (!parent) return;
    // All children sharing a name are widened. The mark is added to the child and not to parent,
    // so the list being walked does not change.
    for (const char* name : names)
        for (Node* child : parent->getChildren())
            if (child->getName() == name) widen(child);
}

bool TouchArea::isWidened(const Node* node) { return node && node->getChildByName(kMarkName) != nullptr; }

Rect TouchArea::windowBox(const Node* node) {
    if (!node) return Rect();
    const Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(Rect(0, 0, size.width, size.height));
}

bool TouchArea::claimsInMargin(const Node* node, const Vec2& point) {
    if (!isWidened(node) || !touchBox(node).containsPoint(point)) return false;
    const Node* parent = node->getParent();
    if (!parent) return true;
    auto middle = [](const Rect& r) { return Vec2(r.getMidX(), r.getMidY()); };
    const float mine = point.distance(middle(windowBox(node)));
    for (const Node* other : parent->getChildren()) {
        // Siblings that are unmarked, hidden or fully transparent do not compete for the point.
        if (other == node || !isWidened(other) || !other->isVisible() || other->getOpacity() == 0) continue;
        const Rect picture = windowBox(other);
        if (picture.containsPoint(point)) return false;
        // With middles at x = 0 and 100 on one line, a point at 40 in both areas but on neither
        // picture goes to the first. At exactly 50 neither yields, because the comparison is
        // strict.
        if (touchBox(other).containsPoint(point) && point.distance(middle(picture)) < mine) return false;
    }
    return true;
}

Rect TouchArea::touchBox(const Node* node) {
    if (auto* item = dynamic_cast<const MenuItem*>(node)) {
        const Node* menu = item->getParent();
        // The item's rect() is in its menu's space, so the menu's transform maps it to the window,
        // not the item's own.
        return menu ? menu->getNodeToWorldTransform().applyToRect(item->rect()) : item->rect();
    }
    Rect box = windowBox(node);
    if (!isWidened(node)) return box;
    const float least = minPoints();
    const float w = std::max(box.size.width, least), h = std::max(box.size.height, least);
    // With a minimum of 90, a 40 x 120 box becomes 90 x 120 about the same middle: only a side
    // that is too short grows.
    return Rect(box.getMidX() - w / 2.f, box.getMidY() - h / 2.f, w, h);
}
