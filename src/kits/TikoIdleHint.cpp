// The idle hint; see TikoIdleHint.h.
#include "kits/TikoIdleHint.h"

#include <new>

#include "core/TikoEffectLayer.h"
#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
// Counts the seconds without a touch and, at the limit, asks pick_ for a tool and slides a hand up
// over it. onEnter starts the touch listener and the tick that does the counting, and onExit takes
// both down. A touch resets idle_ and hides the hand, while shown_ is set by show and never
// cleared, so one hint plays at most once.
constexpr const char* kTickKey = "idle_hint";
constexpr int kHandZ = 150;  // over the page's effects, under the loading cover
}  // namespace

TikoIdleHint* TikoIdleHint::create(std::function<Node*()> pick) {
    auto* hint = new (std::nothrow) TikoIdleHint();
    if (hint) hint->pick_ = std::move(pick);
    return finishCreate(hint);
}

TikoIdleHint::~TikoIdleHint() {
    // The listener's callback captures this, so it must be gone from the dispatcher before the
    // hint is.
    stopListening();
    hide();
}

void TikoIdleHint::onEnter() {
    Node::onEnter();
    if (shown_) return;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch*, Event*) {
        idle_ = 0.f;
        hide();
        return false;  // heard, never claimed
    };
    Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(listener, kListenerPriority);
    listener_ = listener;
    schedule([this](float dt) { tick(dt); }, 0.f, kTickKey);
}

void TikoIdleHint::onExit() {
    unschedule(kTickKey);
    stopListening();
    hide();
    Node::onExit();
}

void TikoIdleHint::stopListening() {
    if (EventListenerTouchOneByOne* listener = listener_.get())
        Director::getInstance()->getEventDispatcher().removeEventListener(listener);
    listener_.reset();
}

void TikoIdleHint::tick(float dt) {
    if (shown_) return;
    // A finger that stays down (a long drag) is not idle: the count starts again when it lifts.
    if (Director::getInstance()->getEventDispatcher().isTouchActive()) idle_ = 0.f;
    idle_ += dt;
    if (idle_ < kIdleSeconds) return;
    // Reset before asking, so that when pick_ names no tool the next try comes a full 10 s later
    // and not on the next tick.
    idle_ = 0.f;
    Node* tool = pick_ ? pick_() : nullptr;
    if (tool) show(tool);
}

void TikoIdleHint::show(Node* tool) {
    Sprite* hand = Sprite::create(kHandPicture);
    // Leaving before shown_ is set keeps the tick running, so a hand that could not be made is
    // tried again after another idle spell.
    if (!hand) return;
    shown_ = true;
    // Only the tick stops; the listener stays, because the next touch must still hide the hand.
    unschedule(kTickKey);
    const float s = TikoScreenManager::getInstance()->getScreenSmallScale(768.f, 1024.f);
    const Size size = tool->getContentSize();
    const Vec2 at = tool->convertToWorldSpace(Vec2(size.width / 2.f, size.height / 2.f));
    hand->setName(kHandName);
    // Anchors count y from the bottom, so 5 of 120 down from the top becomes 115/120, about 0.958.
    hand->setAnchorPoint(Vec2(37.f / 96.f, 1.f - 5.f / 120.f));  // the fingertip of "common/shou.png"
    hand->setScale(s);
    hand->setPosition(at);
    hand->setOpacity(0);
    TikoEffectLayer::getInstance()->addChild(hand, kHandZ);
    hand_ = hand;
    const Vec2 rise(0.f, kStrokeRise * s);
    // Each call builds new actions, as the sequence needs two separate strokes. One lasts 0.15 +
    // 0.9 + 0.2 + 0.2 = 1.45 s, so the hand removes itself after 2.9 s.
    auto stroke = [&] {
        return Sequence::create(Place::create(at), FadeTo::create(0.15f, 255),
                                MoveTo::create(kStrokeTime, at + rise), FadeTo::create(0.2f, 0),
                                DelayTime::create(0.2f));
    };
    hand->runAction(Sequence::create(stroke(), stroke(), RemoveSelf::create()));
}

void TikoIdleHint::hide() {
    if (Node* hand = hand_.get()) hand->removeFromParent();
    hand_.reset();
}
