// The effect layer; see TikoEffectLayer.h.
#include "core/TikoEffectLayer.h"

#include <cstdlib>  // rand: star places and sizes come from the game's seeded rand()
#include <new>

#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "engine/events/EventListener.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// Puts short-lived effects on one layer: particles at a point or at a node, and an endless shower
// of small stars. The node form of addParticle works out a world position and passes it to the
// point form, which scales the particle to the screen. The layer also holds back touches while it
// has a child named "drop_view".
LayerInstance<TikoEffectLayer> TikoEffectLayer::instance_;

TikoEffectLayer* TikoEffectLayer::getInstance() {
    return instance_.get([] { return finishCreate(new (std::nothrow) TikoEffectLayer()); });
}

#ifdef SALON_TESTING
void TikoEffectLayer::resetInstance() {
    instance_.drop();
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Nodes, &TikoEffectLayer::resetInstance);
}
#endif

void TikoEffectLayer::onEnter() {
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Asked afresh for each touch, so adding or removing the child is enough to switch the
    // blocking. With no such child the answer is false and the touch goes on to the other
    // listeners.
    listener->onTouchBegan = [this](Touch*, Event*) { return getChildByName("drop_view") != nullptr; };
    listener_.putWithFixedPriority(listener, kTouchPriority);
    Layer::onEnter();
}

void TikoEffectLayer::onExit() {
    listener_.clear();
    Layer::onExit();
}

void TikoEffectLayer::addParticle(const char* file, const Vec2& position) {
    if (!file) return;
    // Named after its file, so a page or test can find it.
    ParticleSystem* particle = ParticleSystem::create(file);
    if (!particle) return;
    particle->setName(file);
    particle->setPosition(position);
    particle->setScale(TikoScreenManager::getInstance()->getScreenSmallScale(768.f, 1024.f));
    addChild(particle);
}

void TikoEffectLayer::addParticle(const char* file, Node* node) {
    if (!node) {
        log("addParticle: no node for %s", file ? file : "(null)");
        return;
    }
    // A node's position is given in its parent's space, so the parent converts it. The result is
    // used as a position in this layer, which fits only while the layer lies unscaled at the world
    // origin.
    const Vec2 where = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                         : node->getPosition();
    addParticle(file, where);
}

void TikoEffectLayer::addScreenStar() {
    Node* holder = Node::create();
    holder->setName("screen_star");
    addChild(holder);
    // The action that runs on the holder keeps this lambda; a strong reference in it would make
    // holder and action keep each other alive.
    WeakPtr<Node> weakHolder(holder);
    auto starStep = [weakHolder] {
        Node* owner = weakHolder.get();
        if (!owner) return;
        const Size win = Director::getInstance()->getVisibleSize();
        const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
        Sprite* star = Sprite::create("xingxing.png");
        owner->addChild(star);
        star->setScale(0.f);
        // The guard avoids a division by zero for an empty window; otherwise x runs from 0 to w -
        // 1.
        const int x = w > 0 ? std::rand() % w : 0;
        const int y = h > 0 ? std::rand() % h : 0;
        star->setPosition(static_cast<float>(x), static_cast<float>(y));
        // The random factor is one of 0.0, 0.1 up to 0.9, so a star may stay invisible at scale 0.
        // With a screen scale of 2 and a draw of 5 the star grows to 1.
        const float scale =
            TikoScreenManager::getInstance()->getScreenBigScale(768.f, 1024.f) * static_cast<float>(std::rand() % 10) / 10.f;
        star->runAction(Sequence::create(ScaleTo::create(0.3f, scale), RotateTo::create(0.5f, 20.f),
                                         FadeTo::create(0.3f, 0), RemoveSelf::create()));
    };
    // A star lives 0.3 + 0.5 + 0.3 = 1.1 s and a new one comes every 0.1 s, so about eleven exist
    // at once. The shower has no end of its own; it lasts until the holder "screen_star" is
    // removed.
    holder->runAction(RepeatForever::create(Sequence::create(CallFunc::create(starStep), DelayTime::create(0.1f))));
}
