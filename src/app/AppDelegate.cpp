// Launch, background and foreground; see AppDelegate.h.
#include "app/AppDelegate.h"

#include "app/TikoApp.h"
#include "core/TikoMain.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/scene/Node.h"
#include "state/TikoLocalManager.h"

#include "privacy/YinSiView.h"

namespace {
// Picks what the player sees at launch and on every return from the background by reading the
// stored consent flag: with consent, launch goes to the logo scene; without it, a consent page
// becomes the main layer's UI node. Launch and return build that page through this one helper.
// Going to the background only halts the frames, and coming back restarts them before consent is
// checked.
engine::Node* createConsentPage() {
    return YinSiView::create();
}
}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // A renderer set by TikoApp::open() or by a wrapping host is kept; with View::None this call
    // makes nothing and the game runs without one.
    if (!director->getRenderer()) TikoApp::createView(kWindowTitle);
    TikoApp::setDisplayStats(false);
    TikoApp::setAnimationInterval(engine::Director::kFrameTime);

    static TikoMain* game = new TikoMain();  // one for the process, never released
    game->onRun();

    if (TikoLocalManager::getInstance()->getYinSiAgree())
        TikoScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
    else
        TikoMainLayer::getInstance()->addUINode(createConsentPage());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { TikoApp::stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() {
    TikoApp::startAnimation();
    if (TikoLocalManager::getInstance()->getYinSiAgree()) return;
    TikoMainLayer* main = TikoMainLayer::getInstance();
    if (engine::Node* page = main->getUINode()) page->removeFromParent();
    main->addUINode(createConsentPage());
}
