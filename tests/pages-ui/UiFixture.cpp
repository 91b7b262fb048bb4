// The interface tests' fixture; see UiFixture.h.
#include "UiFixture.h"

#include <new>

#include "core/TikoMainLayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/KeyValueStore.h"

using namespace engine;

// Sets up interface tests in stages: SetUp puts the asset tree on the search paths, open gives the
// window its shape and builds the scene, and the static helpers then look up a node's point,
// visibility or picture.
ProbePage* ProbePage::create() { return finishCreate(new (std::nothrow) ProbePage()); }

void UiFixture::SetUp() {
    GameFixture::SetUp();
    const std::string assets = SALON_ASSET_DIR;
    FileUtils& files = FileUtils::getInstance();
    files.addSearchPath(assets);
    for (const char* sub : {"/common", "/sound", "/particle"}) files.addSearchPath(assets + sub);
}

void UiFixture::open(float w, float h, float safeTop) {
    director()->setWinSize(Size(w, h));
    // Y grows upwards, so shortening the rect from its origin leaves the band at the top: h 2400
    // with safeTop 100 gives a safe height of 2300.
    director()->setSafeAreaRect(Rect(0.f, 0.f, w, h - safeTop));
    buildRunningScene();
}

ProbePage* UiFixture::addProbePage() {
    ProbePage* page = ProbePage::create();
    TikoMainLayer::getInstance()->addUINode(page);
    return page;
}

Vec2 UiFixture::where(Node* node) {
    if (!node) return Vec2(-1000.f, -1000.f);  // nowhere: a missing node is never hit
    Node* parent = node->getParent();
    // A position is in the parent's space, so the parent converts it.
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

bool UiFixture::shown(Node* node) {
    if (!node) return false;
    // Starts at the node itself, so one hidden ancestor is enough for false.
    for (Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

std::string UiFixture::picture(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

bool UiFixture::storedBool(const char* key, bool fallback) {
    return KeyValueStore::getInstance().getBool(key, fallback);
}
