// The page layer; see TikoMainLayer.h.
#include "core/TikoMainLayer.h"

#include <new>

TikoMainLayer* TikoMainLayer::instance_ = nullptr;

TikoMainLayer* TikoMainLayer::getInstance() {
    if (!instance_) {
        instance_ = finishCreate(new (std::nothrow) TikoMainLayer());
        if (instance_) instance_->retain();
    }
    return instance_;
}

#ifdef SALON_TESTING
void TikoMainLayer::resetInstance() {
    if (!instance_) return;
    instance_->removeFromParentAndCleanup(true);
    instance_->release();
    instance_ = nullptr;
}
#endif

void TikoMainLayer::addUINode(engine::Node* page) {
    if (!page) return;
    addChild(page);
    setUINode(page);
}
