// The pop-up layer; see TikoUiLayer.h.
#include "core/TikoUiLayer.h"

#include <new>

#include "core/TikoSDKManager.h"
#include "state/TikoData.h"

TikoUiLayer* TikoUiLayer::instance_ = nullptr;

TikoUiLayer* TikoUiLayer::getInstance() {
    if (!instance_) {
        instance_ = finishCreate(new (std::nothrow) TikoUiLayer());
        if (instance_) instance_->retain();
    }
    return instance_;
}

#ifdef SALON_TESTING
void TikoUiLayer::resetInstance() {
    if (!instance_) return;
    instance_->removeFromParentAndCleanup(true);
    instance_->release();
    instance_ = nullptr;
}
#endif

void TikoUiLayer::addHideBannerUI(engine::Node* node) {
    if (!node) return;
    addChild(node);
    bannerWasVisible_ = TikoData::getInstance()->getBannerVisible();
    if (bannerWasVisible_) TikoSDKManager::hideBanner();
}

void TikoUiLayer::removeHideBannerUI(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    if (bannerWasVisible_) TikoSDKManager::showBanner();
}
