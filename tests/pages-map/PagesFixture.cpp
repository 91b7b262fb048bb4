// The page tests' fixture; see PagesFixture.h.
#include "PagesFixture.h"

#include "core/TikoMain.h"
#include "core/TikoMainLayer.h"
#include "engine/platform/FileUtils.h"

using engine::Node;

// Prepares a running scene for page tests and finds nodes in it; the resource root and search
// paths are set before the scene is built.
void PagesFixture::SetUp() {
    GameFixture::SetUp();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(SALON_ASSET_TREE);
    TikoMain::addSearchPaths();
    setWindow(768, 1024);
    buildRunningScene();
}

// Takes the last child of the main layer, or null when it has none.
Node* PagesFixture::page() {
    const auto& children = TikoMainLayer::getInstance()->getChildren();
    return children.empty() ? nullptr : children.back();
}

// Looks at direct children only and returns the first match. A tag of -2 accepts any tag, and a
// null parent gives null, so calls can be nested.
Node* PagesFixture::child(Node* parent, const std::string& name, int tag) {
    if (!parent) return nullptr;
    for (Node* c : parent->getChildren())
        if (c->getName() == name && (tag == -2 || c->getTag() == tag)) return c;
    return nullptr;
}

// The node must not be null; a size of 100 by 40 gives the local point (50, 20), then converted to
// world space.
engine::Vec2 PagesFixture::centreOf(Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
}
