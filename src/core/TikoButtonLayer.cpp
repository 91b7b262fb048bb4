// The common buttons; see TikoButtonLayer.h.
#include "core/TikoButtonLayer.h"

#include <new>

#include "core/TikoEffectLayer.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "state/TikoData.h"

using namespace engine;

TikoButtonLayer* TikoButtonLayer::instance_ = nullptr;

TikoButtonLayer* TikoButtonLayer::getInstance() {
    if (!instance_) {
        instance_ = finishCreate(new (std::nothrow) TikoButtonLayer());
        if (instance_) {
            instance_->retain();
            instance_->onRun();
        }
    }
    return instance_;
}

#ifdef SALON_TESTING
void TikoButtonLayer::resetInstance() {
    if (!instance_) return;
    instance_->removeFromParentAndCleanup(true);
    instance_->release();
    instance_ = nullptr;
}
#endif

void TikoButtonLayer::onRun() {
    // Places of the next and map buttons; the menu items take them over.
    const Size win = Director::getInstance()->getVisibleSize();
    Node* next = Node::create();
    next->setName("next");
    next->setPosition(win.width - kMargin, win.height - kMargin);
    addChild(next);
    next_ = next;
    Node* map = Node::create();
    map->setName("map");
    addChild(map);
    map_ = map;

    Node* timers = Node::create();
    timers->setName("cc_node");
    addChild(timers);
}

void TikoButtonLayer::changeScene() {
    const CURRENTSCENE scene = TikoScreenManager::getInstance()->getCurrentScene();
    setVisible(scene != SCENE_LOGO && scene != SCENE_HOME && scene != SCENE_SELECTROLE);
    const bool onMap = scene == SCENE_MAP;
    if (Node* next = next_.get()) next->setVisible(!onMap);
    if (Node* map = map_.get()) map->setVisible(!onMap);
}

bool TikoButtonLayer::getNextVisible() const {
    Node* next = next_.get();
    return next && next->isVisible();
}

void TikoButtonLayer::setNextVisible(bool visible) {
    Node* next = next_.get();
    if (!next) return;
    if (next->isVisible() && visible) return;
    next->setVisible(visible);
    if (!visible) return;
    TikoEffectLayer::getInstance()->addParticle("xiaoxing.plist", next);
    TikoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}

bool TikoButtonLayer::getCanBeShowFull() {
    if (!canShowFull_) return false;
    canShowFull_ = false;
    if (Node* timers = timerNode()) {
        timers->runAction(Sequence::create(DelayTime::create(kFullAdPause), CallFunc::create([this] { canShowFull_ = true; })));
    }
    return true;
}

void TikoButtonLayer::setBannerClose() {
    Node* timers = timerNode();
    if (!timers) return;
    timers->runAction(Sequence::create(DelayTime::create(kBannerPause),
                                       CallFunc::create([] { TikoData::getInstance()->setBannerClose(false); })));
}
