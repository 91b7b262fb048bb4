// The page tests' fixture; see PagesFixture.h.
#include "PagesFixture.h"

#include "core/TikoMainLayer.h"

using engine::Node;

// Sets the window size before the layers are built, and takes the main layer's last child as the
// page.
void PagesFixture::SetUp() {
    GameFixture::SetUp();
    useAssetTree();
    setWindow(768, 1024);
    buildRunningScene();
}

Node* PagesFixture::page() {
    const auto& children = TikoMainLayer::getInstance()->getChildren();
    return children.empty() ? nullptr : children.back();
}
