// The dragged copy; see TikoDropView.h.
#include "kits/TikoDropView.h"

#include <new>
#include <vector>

#include "core/TikoEffectLayer.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/MotionStreak.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {
// Carries one drag from touch to landing: onDropBegin builds a copy of the drop node on the effect
// layer, onDropMove keeps the copy and trail under the finger, and onDropEnd calls
// onDropEndCallBack, which by default flies the copy home. The drop node must be set before
// onDropBegin, and the landing step forgets it, so it has to be set again for the next drag. The
// steps share three weak links and test them before use, since the effect layer holds the copy and
// trail and may drop them at another time.
constexpr const char* kDropViewName = "drop_view";
constexpr const char* kReaderCopy = "reader";
constexpr const char* kDropSound = "anniuA.mp3";
constexpr const char* kStreakPicture = "streak.png";

float fitScale() { return TikoScreenManager::getInstance()->getScreenSmallScale(768.f, 1024.f); }

// A sprite on the same picture as source (its texture rectangle), or an
// empty sprite when source is not a sprite.
Sprite* spriteOnTextureOf(Node* source) {
    auto* sprite = dynamic_cast<Sprite*>(source);
    // The cast gives null for a null source as well as for another kind of node, so both end as
    // the empty sprite.
    if (!sprite || !sprite->getTexture()) return Sprite::create();
    return Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
}
}  // namespace

TikoDropView* TikoDropView::create() { return finishCreate(new (std::nothrow) TikoDropView()); }

void TikoDropView::setShadowsVisible(Node* node, bool visible) {
    for (Node* shadow : getYingZiList(node)) shadow->setVisible(visible);
}

Sprite* TikoDropView::addReaderDropView(Node* node) {
    if (!node) return nullptr;
    Sprite* copy = nullptr;
    if (auto* target = dynamic_cast<RenderTexture*>(node)) {
        // What the render texture shows now, frozen into a picture of its own.
        Texture2D* texture = Texture2D::createWithImage(target->newImage());
        copy = texture ? Sprite::createWithTexture(texture) : Sprite::create();
        if (Sprite* inner = target->getSprite()) copy->setAnchorPoint(inner->getAnchorPoint());
    } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        copy = spriteOnTextureOf(sprite);
        copy->setAnchorPoint(sprite->getAnchorPoint());
    } else {
        // A plain holder: its box only, left where it is made.
        copy = Sprite::create();
        copy->setAnchorPoint(node->getAnchorPoint());
        copy->setContentSize(node->getContentSize());
        // Returning here also skips the visibility, opacity and scale copied below, so a holder
        // keeps a new sprite's defaults for them.
        return copy;
    }
    copy->setVisible(node->isVisible());
    copy->setOpacity(node->getOpacity());
    copy->setScale(node->getScaleX(), node->getScaleY());
    // Copied as it stands, in the space of node's parent, so it fits only under a copy of that
    // parent, which is where onDropBegin adds it.
    copy->setPosition(node->getPosition());
    return copy;
}

void TikoDropView::onDropBegin(Touch* touch, std::string file, bool visible, bool streak) {
    Node* dropNode = getDropNode();
    if (!touch || !dropNode) {
        log("onDropBegin: no %s", touch ? "drop node set" : "touch");
        return;
    }
    TikoSoundManager::getInstance()->onPlayEffect(kDropSound);

    // The copy, made as file asks.
    Sprite* copy = nullptr;
    if (file.empty()) {
        if (!dynamic_cast<Sprite*>(dropNode)) log("onDropBegin: '%s' is not a sprite", dropNode->getName().c_str());
        copy = spriteOnTextureOf(dropNode);
        // The loop runs over its own list of the children, so a change to the node's children
        // meanwhile cannot upset it.
        for (Node* child : std::vector<Node*>(dropNode->getChildren()))
            if (Sprite* part = addReaderDropView(child)) copy->addChild(part);
    } else if (file == kReaderCopy) {
        copy = spriteOnTextureOf(dropNode);
        // A drop node that is not a sprite gives an empty sprite, so the size is set by hand; the
        // anchor set further down is a share of this size.
        copy->setContentSize(dropNode->getContentSize());
        for (Node* child : std::vector<Node*>(dropNode->getChildren())) {
            Sprite* part = addReaderDropView(child);
            if (!part) continue;
            copy->addChild(part);
            if (dynamic_cast<RenderTexture*>(child)) continue;  // its inner sprite is already in the picture
            for (Node* grandChild : std::vector<Node*>(child->getChildren()))
                if (Sprite* piece = addReaderDropView(grandChild)) part->addChild(piece);
        }
    } else {
        copy = Sprite::create(file);
    }
    // Leaving before anything is attached or hidden keeps the drop node on show when its copy
    // cannot be made.
    if (!copy) {
        log("onDropBegin: no copy of '%s'", dropNode->getName().c_str());
        return;
    }

    TikoEffectLayer* layer = TikoEffectLayer::getInstance();
    layer->addChild(copy, kDropViewZ);
    // The finger's point falls on this anchor: a copy drawn 100 x 100 reaches 80 units to the left
    // of the finger and 20 below it.
    copy->setAnchorPoint(Vec2(kDropAnchorX, kDropAnchorY));
    copy->setName(kDropViewName);
    copy->setPosition(layer->convertToNodeSpace(touch->getLocation()));
    setDropingView(copy);

    const float s = fitScale();
    // At a fit scale of 0.5 the copy starts at 0.4 and grows to 0.5, with the ease carrying it
    // slightly past that before it settles. The drop node's own scale plays no part.
    copy->setScale(s * kDropStartScale);
    copy->runAction(EaseBackOut::create(ScaleTo::create(kDropGrowTime, s)));

    // A trail left over from an earlier drag goes before a new one is made.
    if (MotionStreak* old = streak_.get()) old->removeFromParentAndCleanup(true);
    streak_.reset();
    if (streak) {
        MotionStreak* trail =
            MotionStreak::create(kStreakFadeTime, kStreakMinSegment, s * kStreakWidth, Color3B::WHITE, kStreakPicture);
        if (trail) {
            trail->setPosition(copy->getPosition());
            layer->addChild(trail);
            streak_ = trail;
        }
    }

    dropNode->setVisible(visible);
    // With visible true the shadows are left as they are, not switched on.
    if (!visible) setShadowsVisible(dropNode, false);
}

void TikoDropView::onDropMove(Touch* touch) {
    Sprite* copy = getDropingView();
    // A copy already taken off the layer has no parent space to convert the touch into, so the
    // move is ignored.
    if (!touch || !copy || !copy->getParent()) return;
    copy->setPosition(copy->getParent()->convertToNodeSpace(touch->getLocation()));
    if (MotionStreak* trail = streak_.get()) trail->setPosition(copy->getPosition());
}

void TikoDropView::onDropEnd(Touch* touch) {
    // The callback runs first, so an override can still reach the trail through getStreak.
    onDropEndCallBack(touch);
    if (MotionStreak* trail = streak_.get()) trail->removeFromParentAndCleanup(true);
    streak_.reset();
}

void TikoDropView::onDropEndCallBack(Touch*) { onRemoveDropView(DROP_NODE_SHOW); }

void TikoDropView::onRemoveDropView(DROP_NODE_VISIBLE visible) {
    Sprite* copy = getDropingView();
    Node* dropNode = getDropNode();

    // The landing: the copy goes, the drop node shows (or not) and is forgotten.
    // It holds everything weakly: the view or the node may be gone by then.
    WeakPtr<TikoDropView> weakView(this);
    WeakPtr<Sprite> weakCopy(copy);
    WeakPtr<Node> weakNode(dropNode);
    auto land = [weakView, weakCopy, weakNode, visible]() {
        TikoDropView* view = weakView.get();
        Sprite* landed = weakCopy.get();
        if (landed) landed->removeFromParentAndCleanup(true);
        // Cleared only while the link still names this copy: a new drag begun during the flight
        // has put its own copy there, and that one must stay.
        if (view && view->getDropingView() == landed) view->setDropingView(nullptr);
        Node* node = weakNode.get();
        if (node && visible == DROP_NODE_SHOW) {
            node->setVisible(true);
            setShadowsVisible(node, true);
        } else if (node && visible == DROP_NODE_HIDE) {
            node->setVisible(false);
        }
        // The same test keeps a different drop node that was set during the flight.
        if (view && view->getDropNode() == node) view->setDropNode(nullptr);
    };

    // With no copy on a parent, or no drop node, there is no flight to make, but the landing still
    // runs so that the links are cleared and any remaining node gets its final visibility.
    if (!copy || !copy->getParent() || !dropNode) {
        log("onRemoveDropView: no %s; landing at once", copy ? "drop node" : "dragged copy");
        land();
        return;
    }
    // The node's position is in its parent's space and the copy moves in the layer's, so the
    // target goes through world space. It is worked out once, so a node that moves during the
    // flight is not followed.
    const Vec2 world = dropNode->getParent() ? dropNode->getParent()->convertToWorldSpace(dropNode->getPosition())
                                             : dropNode->getPosition();
    const Vec2 target = copy->getParent()->convertToNodeSpace(world);
    copy->runAction(Sequence::create(MoveTo::create(kFlyHomeTime, target), CallFunc::create(land)));
}
