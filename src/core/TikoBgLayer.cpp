// The back-key layer; see TikoBgLayer.h.
#include "core/TikoBgLayer.h"

#include <new>

#include "engine/Director.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "state/TikoLocalManager.h"

using namespace engine;

TikoBgLayer* TikoBgLayer::instance_ = nullptr;

TikoBgLayer* TikoBgLayer::getInstance() {
    if (!instance_) {
        instance_ = finishCreate(new (std::nothrow) TikoBgLayer());
        if (instance_) instance_->retain();
    }
    return instance_;
}

#ifdef SALON_TESTING
void TikoBgLayer::resetInstance() {
    setTestExitViewBuilder(nullptr);
    if (!instance_) return;
    instance_->removeFromParentAndCleanup(true);
    instance_->release();
    instance_ = nullptr;
}
#endif

TikoBgLayer::~TikoBgLayer() {
    if (EventListenerKeyboard* listener = keyListener_.get())
        Director::getInstance()->getEventDispatcher().removeEventListener(listener);
}

void TikoBgLayer::onEnter() {
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    if (EventListenerKeyboard* old = keyListener_.get()) events.removeEventListener(old);
    EventListenerKeyboard* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::Back) onBackKey();
    };
    events.addEventListenerWithSceneGraphPriority(listener, this);
    keyListener_ = listener;
    Layer::onEnter();
}

void TikoBgLayer::onExit() {
    if (EventListenerKeyboard* listener = keyListener_.get())
        Director::getInstance()->getEventDispatcher().removeEventListener(listener);
    keyListener_.reset();
    Layer::onExit();
}

void TikoBgLayer::onBackKey() {
    if (!TikoLocalManager::getInstance()->getYinSiAgree()) return;  // the consent page is still up
    // The unlock overlay of a video that never reported back closes as a video closed early.
    if (giveUpWaitingUnlock()) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (Node* appView = scene->getChildByName("app_view")) {
        if (closePromotionAppView(appView)) return;
    }
    if (scene->getChildByName("tuichu_view")) return;  // one exit dialog at a time
    Node* exitView = createExitView();
    if (!exitView) return;
    exitView->setName("tuichu_view");
    scene->addChild(exitView);
}

#ifdef SALON_TESTING
namespace {
std::function<Node*()>& testExitViewBuilder() {
    static auto* builder = new std::function<Node*()>();  // never destroyed
    return *builder;
}
}  // namespace

void TikoBgLayer::setTestExitViewBuilder(std::function<Node*()> builder) { testExitViewBuilder() = std::move(builder); }
#endif

Node* TikoBgLayer::createExitView() {
#ifdef SALON_TESTING
    if (testExitViewBuilder()) return testExitViewBuilder()();
#endif
    return makeExitDialog();
}
