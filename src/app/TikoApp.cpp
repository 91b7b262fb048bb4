// The game entry; see TikoApp.h.
#include "app/TikoApp.h"

#include <cstdlib>  // srand: --seed makes rand() repeatable

#include "app/AppDelegate.h"
#include "app/TikoHostCallbacks.h"
#include "bridge/HostBridge.h"
#include "core/TikoSDKManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AppIdentity.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/KeyValueStore.h"

#include "promo/AppManager.h"

using namespace engine;

namespace {
// Opens the engine's services, starts the game and closes everything again around one process-wide
// state that holds the config, the renderer and the delegate. open() fills the config and prepares
// the services, start() makes the delegate if needed and runs its launch, and stepFrame() passes
// time to the director while the animation flag is set. The delegate clears and sets that flag on
// background and foreground. shutdown() empties the state but keeps the object, so open() can run
// again.
struct AppState {
    TikoApp::Config config;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<AppDelegate> delegate;
};
}  // namespace

void TikoApp::useIdentity() {
    engine::AppIdentity id;
    id.dataFolder = "salon";
    id.storeFile = "salon.db";
    id.storeApplicationId = 0x53414C4E;  // "SALN" in the store's file header marks it as ours
    id.windowTitle = "salon";
    id.softwareRendererVariable = "SALON_SOFTWARE_RENDERER";
    engine::setAppIdentity(id);
}

namespace {
AppState& state() {
    static AppState* s = new AppState();  // lives for the process
    return *s;
}
}  // namespace

bool TikoApp::displayStats_ = false;
float TikoApp::animationInterval_ = Director::kFrameTime;
bool TikoApp::animating_ = true;

bool TikoApp::open(const Config& config) {
    AppState& s = state();
    s.config = config;
    animating_ = true;
    // Has to come before the store is opened below, because the store's folder and file names are
    // part of the identity.
    useIdentity();

    Director* director = Director::getInstance();
    director->setWinSize(Size(float(config.width), float(config.height)));
    // The strip is taken off the top: 768x1024 with safeTop 40 leaves a safe area 984 high
    // starting at y 0. A safeTop larger than the height gives 0, not a negative height.
    if (config.safeTop > 0)
        director->setSafeAreaRect(Rect(0, 0, float(config.width), float(std::max(0, config.height - config.safeTop))));

    FileUtils::getInstance().setResourceRoot(config.assetRoot);
    KeyValueStore::getInstance().open(config.dataDir.empty() ? KeyValueStore::defaultDataDirectory() : config.dataDir);
    if (config.seeded) std::srand(config.seed);
    HostBridge::getInstance()->setHost(config.host);
    TikoHostCallbacks::install();  // the host's callbacks reach the game from the first frame
    setPromoUrl(config.promoUrl);

    if (config.view != View::None && !createView(AppDelegate::kWindowTitle)) return false;
    return true;
}

bool TikoApp::createView(const char* title) {
    AppState& s = state();
    if (s.config.view == View::None) return true;
    // A view that exists already counts as success and keeps its size and title; a different
    // config takes effect only after shutdown() has released it.
    if (s.renderer) return true;
    RendererOptions o;
    o.width = s.config.width;
    o.height = s.config.height;
    o.headless = s.config.view == View::Headless;
    o.vsync = !o.headless;
    o.title = title ? title : "";
    s.renderer = Renderer::create(o);
    if (!s.renderer) {
        log("TikoApp: no rendering view could be opened");
        return false;
    }
    // The director gets a bare pointer while AppState keeps ownership, so the director must let go
    // of it before the renderer is destroyed.
    Director::getInstance()->setRenderer(s.renderer.get());
    return true;
}

Renderer* TikoApp::getRenderer() { return state().renderer.get(); }

void TikoApp::start() {
    // A delegate made earlier through createDelegate() is reused, so the native entry point may
    // create it ahead of the launch.
    if (!state().delegate) createDelegate();
    state().delegate->applicationDidFinishLaunching();
}

AppDelegate* TikoApp::createDelegate() {
    log("main: creating the application delegate");
    // Destroys any earlier delegate, so a pointer kept from getDelegate() is no longer valid after
    // this.
    state().delegate.reset(new AppDelegate());
    return state().delegate.get();
}

AppDelegate* TikoApp::getDelegate() { return state().delegate.get(); }

void TikoApp::stepFrame(float dt) {
    // The dt of a skipped frame is dropped, not saved up, so the game does not catch up on
    // background time.
    if (!animating_) return;
    Director::getInstance()->stepFrame(dt);
}

void TikoApp::enterBackground() {
    // Before a delegate exists the notice is dropped and the animation flag stays as it was.
    if (AppDelegate* d = getDelegate()) d->applicationDidEnterBackground();
}

void TikoApp::enterForeground() {
    if (AppDelegate* d = getDelegate()) d->applicationWillEnterForeground();
}

void TikoApp::setAnimationInterval(float seconds) {
    if (seconds <= 0.f) {
        log("TikoApp: frame interval %f ignored", double(seconds));
        return;
    }
    animationInterval_ = seconds;
}

void TikoApp::setPromoUrl(const std::string& url) {
    state().config.promoUrl = url;
    // An empty address is stored in the config but not passed on, so AppManager keeps the one it
    // had.
    if (!url.empty()) AppManager::getInstance()->setServerUrl(url);
}

const std::string& TikoApp::getPromoUrl() { return state().config.promoUrl; }
const TikoApp::Config& TikoApp::getConfig() { return state().config; }

void TikoApp::shutdown() {
    AppState& s = state();
    HttpClient::getInstance()->shutdown();
    AudioEngine::getInstance().shutdown();
    Director* director = Director::getInstance();
    // The renderer is detached here but destroyed only near the end, after the scene, the textures
    // and the pooled objects have been let go.
    director->setRenderer(nullptr);
    director->reset();
    HostBridge::getInstance()->setHost(nullptr);
    KeyValueStore::getInstance().close();
    FileUtils::getInstance().reset();  // a later open starts from its own root and paths
    TextureCache::getInstance().removeAllTextures();
    AutoreleasePool::getInstance().drain();
    s.renderer.reset();
    s.delegate.reset();
    animating_ = true;
}
