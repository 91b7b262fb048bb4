// The fixture of the game's tests; see GameFixture.h.
#include "GameFixture.h"

#include <filesystem>

#include "ToneFiles.h"
#include "app/TestReset.h"
#include "app/TikoApp.h"
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMain.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSoundManager.h"
#include "core/TikoUiLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "kits/TikoMoveToolView.h"

// Prepares each test from a reset process: scratch folders get generated sounds, then the search
// path and the store are pointed at them. SetUp builds no scene, so a test calls
// buildRunningScene, or open to choose the window first. The input helpers then pass touches and
// keys straight to the director, and the counting helpers read back what the SDK and sound
// managers recorded.
void GameFixture::SetUp() {
    resetAllForTests();
    // A scratch folder that could not be made has an empty path, and the sounds would then go to
    // "/sound" at the file system's root. A fatal failure here skips the test body, but TearDown
    // still runs.
    ASSERT_FALSE(dataDir.empty());
    ASSERT_FALSE(soundDir.empty());
    std::filesystem::create_directories(soundDir + "/sound");
#ifdef SALON_HAVE_LAME
    // The background tunes are MP3, and the music decoder goes by the extension.
    for (const char* name : {"sound/bg1.mp3", "sound/bg2.mp3"}) testsupport::writeToneMp3(soundDir + "/" + name, 1.0);
#endif
    // The effects' names say MP3, but the mixer tells the format by the content: WAV will do.
    for (const char* name : {"click_btn.mp3", "lingling.mp3", "dress.mp3", "loop_a.mp3", "loop_b.mp3"})
        testsupport::writeToneWav(soundDir + "/" + name, 1.0);
    engine::FileUtils::getInstance().reset();
    engine::FileUtils::getInstance().addSearchPath(soundDir);
    TikoApp::useIdentity();  // the game's store file, as the launcher opens it
    engine::KeyValueStore::getInstance().open(dataDir);
    // Missing pictures and busy mixer channels are expected here; keep the output readable.
    engine::setLogSink([](const std::string&) {});
}

// The store is closed here because the scratch folders are deleted later, with the fixture's
// members.
void GameFixture::TearDown() {
    resetAllForTests();
    engine::setLogSink(nullptr);
    engine::KeyValueStore::getInstance().close();
    engine::FileUtils::getInstance().reset();
}

void GameFixture::buildRunningScene() {
    scene = engine::Scene::create();
    director()->runWithScene(scene);
    scene->addChild(TikoBgLayer::getInstance());
    scene->addChild(TikoMainLayer::getInstance());
    scene->addChild(TikoButtonLayer::getInstance());
    scene->addChild(TikoUiLayer::getInstance());
    scene->addChild(TikoEffectLayer::getInstance());
}

// The data folder stays, so saved values outlive the reset; scene is null afterwards until the
// test calls buildRunningScene again.
void GameFixture::restart() {
    resetAllForTests();
    engine::KeyValueStore::getInstance().close();
    engine::KeyValueStore::getInstance().open(dataDir);
    scene = nullptr;
}

int GameFixture::hostCalls(const std::string& name) {
    int n = 0;
    for (const std::string& call : TikoSDKManager::testCalls())
        if (call == name) ++n;
    return n;
}

int GameFixture::played(const std::string& file) {
    int n = 0;
    for (const std::string& f : TikoSoundManager::getInstance()->testPlayedEffects())
        if (f == file) ++n;
    return n;
}

void GameFixture::tap(const engine::Vec2& point) {
    director()->handleTouch(engine::TouchPhase::Began, point);
    director()->handleTouch(engine::TouchPhase::Ended, point);
}

bool GameFixture::canPlayMusic() {
#ifdef SALON_HAVE_LAME
    return engine::AudioEngine::getInstance().init();
#else
    return false;
#endif
}

void GameFixture::back() {
    director()->handleKey(engine::KeyCode::Back, true);
    director()->handleKey(engine::KeyCode::Back, false);
}

void GameFixture::useAssetTree() {
    engine::FileUtils::getInstance().setResourceRoot(SALON_ASSET_TREE);
    TikoMain::addSearchPaths();
}

// The sizes are set before the layers are built. With y upwards, open(768, 1024, 40) gives a safe
// area 984 high, leaving the top 40 out.
void GameFixture::open(float w, float h, float safeTop) {
    director()->setWinSize(engine::Size(w, h));
    director()->setSafeAreaRect(engine::Rect(0.f, 0.f, w, h - safeTop));
    buildRunningScene();
}

// Tools sit two levels down, container then group, and the first group holding the name wins.
engine::Node* GameFixture::toolOf(TikoToolView* box, const std::string& name) {
    engine::Node* container = box ? box->getToolContainer() : nullptr;
    if (!container) return nullptr;
    for (engine::Node* group : container->getChildren())
        if (engine::Node* t = group->getChildByName(name)) return t;
    return nullptr;
}

void GameFixture::showToolPage(TikoMoveToolView* box, int page) {
    box->setCurrentPage(page);
    box->onInitPage(true, 0.f);
    advance(0.3f);
}

// The finger is still down on return, so the caller ends the drag with up(). A tool at (300, 200)
// is pressed there, moved to y 240 and then 300, and (300, 300) is returned.
engine::Vec2 GameFixture::liftTool(engine::Node* tool) {
    const engine::Vec2 start = where(tool);
    down(start);
    move(start + engine::Vec2(0, 40));
    move(start + engine::Vec2(0, 100));  // past 60 x the fit scale: the drag starts
    advance(0.6f);                       // grown to full size, upright
    return start + engine::Vec2(0, 100);
}

// Since -2 stands for any tag, a child really tagged -2 cannot be singled out.
engine::Node* GameFixture::child(engine::Node* parent, const std::string& name, int tag) {
    if (!parent) return nullptr;
    for (engine::Node* c : parent->getChildren())
        if (c->getName() == name && (tag == -2 || c->getTag() == tag)) return c;
    return nullptr;
}

// A position is in the parent's space, so the parent converts it; a node without one is taken as
// already in window points.
engine::Vec2 GameFixture::where(engine::Node* node) {
    if (!node) return engine::Vec2(-1000.f, -1000.f);
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Works from the node's own space, so the anchor does not matter: a 100 x 60 node converts (50,
// 30). Null is not accepted, unlike in where().
engine::Vec2 GameFixture::centreOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
}

bool GameFixture::shown(engine::Node* node) {
    if (!node) return false;
    for (engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

engine::Node* GameFixture::dropView() { return TikoEffectLayer::getInstance()->getChildByName("drop_view"); }
