// The pop-up layer; see TikoUiLayer.h.
#include "core/TikoUiLayer.h"

#include <new>

#include "core/TikoSDKManager.h"
#include "engine/base/TestResets.h"
#include "state/TikoData.h"

// Keeps one shared layer for pop-ups and ties the banner to those that need its space. A single
// flag carries the banner's state from addHideBannerUI to removeHideBannerUI, so the two calls
// belong in pairs, one pop-up at a time.
LayerInstance<TikoUiLayer> TikoUiLayer::instance_;

TikoUiLayer* TikoUiLayer::getInstance() {
    return instance_.get([] { return finishCreate(new (std::nothrow) TikoUiLayer()); });
}

#ifdef SALON_TESTING
void TikoUiLayer::resetInstance() {
    instance_.drop();
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Nodes, &TikoUiLayer::resetInstance);
}
#endif

void TikoUiLayer::addHideBannerUI(engine::Node* node) {
    if (!node) return;
    addChild(node);
    // Read before hideBanner is called, so that it records the state from before this pop-up.
    bannerWasVisible_ = TikoData::getInstance()->getBannerVisible();
    if (bannerWasVisible_) TikoSDKManager::hideBanner();
}

void TikoUiLayer::removeHideBannerUI(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    if (bannerWasVisible_) TikoSDKManager::showBanner();
}
