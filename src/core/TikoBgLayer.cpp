// The back-key layer; see TikoBgLayer.h.
#include "core/TikoBgLayer.h"

#include <new>

#include "engine/Director.h"
#include "engine/base/TestResets.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "state/TikoLocalManager.h"

using namespace engine;

// Turns a released Back key into at most one action on the running scene. onEnter connects the key
// to onBackKey, which goes through its cases in order and stops at the first that applies: consent
// missing, unlock overlay closed, promotion view closed, dialog already up, and last a new dialog
// from createExitView. Between two presses, an open dialog is recognised only by its node name in
// the scene.
LayerInstance<TikoBgLayer> TikoBgLayer::instance_;

TikoBgLayer* TikoBgLayer::getInstance() {
    return instance_.get([] { return finishCreate(new (std::nothrow) TikoBgLayer()); });
}

#ifdef SALON_TESTING
void TikoBgLayer::resetInstance() {
    setTestExitViewBuilder(nullptr);
    instance_.drop();
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Nodes, &TikoBgLayer::resetInstance);
}
#endif

void TikoBgLayer::onEnter() {
    EventListenerKeyboard* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::Back) onBackKey();
    };
    keyListener_.putWithSceneGraphPriority(listener, this);
    Layer::onEnter();
}

void TikoBgLayer::onExit() {
    keyListener_.clear();
    Layer::onExit();
}

void TikoBgLayer::onBackKey() {
    if (!TikoLocalManager::getInstance()->getYinSiAgree()) return;  // the consent page is still up
    // The unlock overlay of a video that never reported back closes as a video closed early.
    if (giveUpWaitingUnlock()) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (Node* appView = scene->getChildByName("app_view")) {
        // A node of this name may still be refused with false; the press then goes on to the exit
        // dialog.
        if (closePromotionAppView(appView)) return;
    }
    if (scene->getChildByName("tuichu_view")) return;  // one exit dialog at a time
    Node* exitView = createExitView();
    if (!exitView) return;
    // This name is what the check above looks for on the next press. Without it the open dialog
    // would not be found and a second one would be stacked on it.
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
