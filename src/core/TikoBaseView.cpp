// The view base; see TikoBaseView.h.
#include "core/TikoBaseView.h"

#include <new>

#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "core/TouchArea.h"
#include "engine/Director.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/EventListener.h"
#include "engine/formats/LayoutReader.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
// Gives views their shared behaviour: building through onRun, touch registration while on stage,
// spaced-out sounds, hit tests, and opening and closing pop-ups. Entering the stage starts the
// touch listener and the sound tick, and leaving stops both. A pop-up's animation works on the UI
// node stored by setUINode, so that node must be set before the pop-up is handed to addSUINode.
// Closing marks the pop-up first, animates it out, then runs the callback and removes it.
constexpr const char* kEffectTickKey = "updateEffect";
constexpr float kEffectTick = 0.05f;
// 10 ticks of 0.05 s leave about 0.5 s between two sounds.
constexpr int kEffectTicksBetweenSounds = 10;
constexpr float kPopTime = 0.5f;       // the whole UI node, and the first panel
constexpr float kPanelTime = 0.3f;     // every other panel
constexpr float kPanelStagger = 0.15f;
constexpr float kGrayFadeTime = 0.5f;

void fadeGrayLayer(Node* owner) {
    if (Node* gray = owner->getChildByName(TikoBaseView::kGrayLayerName)) gray->runAction(FadeTo::create(kGrayFadeTime, 0));
}

// A touch can hit it: it is there, shown, not fully transparent, and no ancestor is hidden.
bool canBeHit(Node* node) {
    return node && node->isVisible() && node->getOpacity() != 0 &&
           TikoScreenManager::getInstance()->getScreenNodeVisible(node);
}

// Waits delay (skipped when 0), then runs the action.
FiniteTimeAction* after(float delay, FiniteTimeAction* action) {
    if (delay <= 0.f) return action;
    return Sequence::create(DelayTime::create(delay), action);
}
}  // namespace

TikoBaseView* TikoBaseView::create() { return finishCreate(new (std::nothrow) TikoBaseView()); }

// onRun returns no result, so a failed build is reported through the flag that failBuild sets.
bool TikoBaseView::init() {
    onRun();
    return !buildFailed_;
}

// Only logs and marks the failure; onRun keeps going unless it returns by itself.
void TikoBaseView::failBuild(const char* view, const std::string& file) {
    log("%s: %s did not load; the view is not shown", view, file.c_str());
    buildFailed_ = true;
}

// On null nothing was added and the build is already marked failed, so the caller should stop
// building there.
Node* TikoBaseView::addUiOrFail(const char* view, const std::string& file, ALIGNTYPE align, SCALETYPE scale) {
    Node* ui = TikoReaderManager::getNodeFromStudio(file, align, scale, 768, 1024);
    if (!LayoutReader::isLoaded(ui)) {  // a broken file gives an empty node, never null
        failBuild(view, file);
        return nullptr;
    }
    setUINode(ui);
    addChild(ui);
    return ui;
}

void TikoBaseView::registerTouchListener(int fixedPriority) {
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    // 0 means scene-graph order, where the listener follows the view's place in the drawing order;
    // other values are fixed priorities.
    if (fixedPriority == 0) touchListener_.putWithSceneGraphPriority(listener, this);
    else touchListener_.putWithFixedPriority(listener, fixedPriority);
}

void TikoBaseView::unregisterTouchListener() { touchListener_.clear(); }

// Acts on the listener registered now. onEnter creates a new one, so the setting does not carry
// over to the next entry.
void TikoBaseView::setTouchListenerEnabled(bool enabled) {
    if (EventListener* listener = touchListener_.get()) listener->setEnabled(enabled);
}

void TikoBaseView::onEnter() {
    registerTouchListener(0);
    schedule([this](float dt) { updateEffect(dt); }, kEffectTick, kEffectTickKey);
    Node::onEnter();
}

void TikoBaseView::onExit() {
    unschedule(kEffectTickKey);
    unregisterTouchListener();
    Node::onExit();
}

void TikoBaseView::updateEffect(float) { ++effectTicks_; }

void TikoBaseView::onPlayEffect(std::string file) {
    // A sound asked for too early is dropped, not queued, and does not restart the wait.
    if (effectTicks_ < kEffectTicksBetweenSounds) return;
    effectTicks_ = 0;
    TikoSoundManager::getInstance()->onPlayEffect(file.c_str());
}

void TikoBaseView::addGrayLayer() {
    Sprite* gray = Sprite::create(kGrayPicture);
    gray->setName(kGrayLayerName);
    addChild(gray);
    const Size win = Director::getInstance()->getVisibleSize();
    gray->setPosition(win.width / 2.f, win.height / 2.f);
    const Size own = gray->getContentSize();
    // Stretches each axis on its own to fill the window: a 10 x 10 picture in a 750 x 1000 window
    // gets scales 75 and 100. The check avoids dividing by zero for an empty picture.
    if (own.width > 0.f && own.height > 0.f) gray->setScale(win.width / own.width, win.height / own.height);
    gray->setOpacity(0);
    gray->runAction(FadeTo::create(0.5f, 255));
}

bool TikoBaseView::getIsClickNode(Node* node, const Vec2& point) {
    if (!canBeHit(node)) return false;
    // The bounding box is in the parent's space, so the world point is converted to that space
    // first.
    const Vec2 local = node->getParent() ? node->getParent()->convertToNodeSpace(point) : point;
    if (node->getBoundingBox().containsPoint(local)) return true;
    // A control with a small picture takes touches over its whole widened area.
    return TouchArea::claimsInMargin(node, point);
}

bool TikoBaseView::getIsClickNodeRect(Node* node, const Vec2& point, float size) {
    if (!canBeHit(node)) return false;
    const Vec2 p = node->getParent() ? node->getParent()->convertToNodeSpace(point) : point;
    // size is the full side, centred on the point: 40 at (100, 200) covers 80 to 120 across and
    // 180 to 220 up.
    const Rect square(p.x - size / 2.f, p.y - size / 2.f, size, size);
    return node->getBoundingBox().intersectsRect(square);
}

Node* TikoBaseView::getYingZi(Node* node) {
    const std::vector<Node*> shadows = getYingZiList(node);
    return shadows.empty() ? nullptr : shadows.front();
}

std::vector<Node*> TikoBaseView::getYingZiList(Node* node) {
    std::vector<Node*> shadows;
    if (!node || !node->getParent()) return shadows;
    // A shadow is a sibling with the shadow name and the node's own tag, so the tag ties each
    // shadow to its node.
    for (Node* sibling : node->getParent()->getChildren())
        if (sibling->getName() == kShadowName && sibling->getTag() == node->getTag()) shadows.push_back(sibling);
    return shadows;
}

void TikoBaseView::addSUINode(Node* node, ADD_UI_TYPE type) {
    if (!node) {
        log("addSUINode: no pop-up given");
        return;
    }
    addChild(node, kPopUpZ);
    auto* popUp = dynamic_cast<TikoBaseView*>(node);
    Node* ui = popUp ? popUp->getUINode() : nullptr;
    if (!ui) {
        log("addSUINode: pop-up '%s' has no UI node; shown without animation", node->getName().c_str());
        return;
    }
    if (type == ADD_UI_NODE) {
        // The scales from the layout are kept as the target, since they need not be 1.
        const float sx = ui->getScaleX(), sy = ui->getScaleY();
        ui->setScale(0.f);
        ui->runAction(EaseBackOut::create(ScaleTo::create(kPopTime, sx, sy)));
    } else if (type == ADD_UI_CHILDREN) {
        const std::vector<Node*> children = ui->getChildren();
        for (size_t j = 0; j < children.size(); ++j) {
            Node* child = children[j];
            const float sx = child->getScaleX(), sy = child->getScaleY();
            child->setScale(0.f);
            if (j == 0) {
                child->runAction(EaseBackOut::create(ScaleTo::create(kPopTime, sx, sy)));
            } else {
                // The second panel starts as the first one finishes, at 0.5 s; the third follows
                // at 0.65 s and the fourth at 0.8 s.
                const float delay = kPopTime + static_cast<float>(j - 1) * kPanelStagger;
                child->runAction(after(delay, EaseBackOut::create(ScaleTo::create(kPanelTime, sx, sy))));
            }
        }
    }
}

void TikoBaseView::removeSUINode(Node* node, ADD_UI_TYPE type, const std::function<void()>& callback) {
    auto* popUp = dynamic_cast<TikoBaseView*>(node);
    if (!popUp) {
        log("removeSUINode: not a view");
        return;
    }
    // A second close request, such as a double tap, stops here, so the callback does not run
    // twice.
    if (popUp->getIsClose()) return;
    popUp->setIsClose(true);

    // End step: the callback, then the pop-up leaves (the node may already be gone).
    WeakPtr<Node> weakPopUp(node);
    auto endStep = [weakPopUp, callback]() {
        if (callback) callback();
        // Looked up after the callback, which may itself have removed the pop-up.
        if (Node* n = weakPopUp.get()) n->removeFromParentAndCleanup(true);
    };

    Node* ui = popUp->getUINode();
    if (type == ADD_UI_NODE) {
        if (ui) {
            ui->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(kPopTime, 0.f)), CallFunc::create(endStep)));
        } else {
            // With nothing to animate, the end step still comes after the same 0.5 s.
            node->runAction(Sequence::create(DelayTime::create(kPopTime), CallFunc::create(endStep)));
        }
    } else if (type == ADD_UI_CHILDREN) {
        const std::vector<Node*> children = ui ? ui->getChildren() : std::vector<Node*>();
        const int n = static_cast<int>(children.size());
        for (int i = 0; i < n; ++i) {
            // k counts from the back: the last panel shrinks at once and the first one goes last.
            const int k = n - 1 - i;
            Node* child = children[static_cast<size_t>(i)];
            if (k == 0) {
                child->runAction(EaseBackIn::create(ScaleTo::create(kPanelTime, 0.f)));
            } else if (i == 0) {
                // The first panel waits until the others are gone. With 4 panels they start at 0,
                // 0.15 and 0.3 s, the last of these ends at 0.6 s, and the first then shrinks
                // until 1.1 s.
                const float delay = static_cast<float>(n - 2) * kPanelStagger + kPanelTime;
                child->runAction(after(delay, EaseBackIn::create(ScaleTo::create(kPopTime, 0.f))));
            } else {
                child->runAction(after(static_cast<float>(k) * kPanelStagger,
                                       EaseBackIn::create(ScaleTo::create(kPanelTime, 0.f))));
            }
        }
        // 0.8 is kPanelTime + kPopTime, so with two or more panels this is the moment the first
        // one is gone; change it along with them. Without panels it comes to 0.5 s, so the end
        // step still runs.
        const float end = static_cast<float>(n - 2) * kPanelStagger + 0.8f;
        node->runAction(after(end, CallFunc::create(endStep)));
    }

    // The gray layer may belong to this view or to the pop-up, so both are tried.
    fadeGrayLayer(this);
    fadeGrayLayer(node);
}
