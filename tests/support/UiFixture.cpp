// The interface tests' fixture; see UiFixture.h.
#include "UiFixture.h"

#include <new>

#include "core/TikoMainLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/KeyValueStore.h"

using namespace engine;

ProbePage* ProbePage::create() { return finishCreate(new (std::nothrow) ProbePage()); }

// The base fixture's set-up runs first; the asset tree is added on top of it.
void UiFixture::SetUp() {
    GameFixture::SetUp();
    useAssetTree();
}

ProbePage* UiFixture::addProbePage() {
    ProbePage* page = ProbePage::create();
    TikoMainLayer::getInstance()->addUINode(page);
    return page;
}

// dynamic_cast gives null both for a null node and for one that is no Sprite, so either yields "",
// as does a sprite without a texture.
std::string UiFixture::picture(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

bool UiFixture::storedBool(const char* key, bool fallback) {
    return KeyValueStore::getInstance().getBool(key, fallback);
}
