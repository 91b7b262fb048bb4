// The page layer; see TikoMainLayer.h.
#include "core/TikoMainLayer.h"

#include <new>

#include "engine/base/TestResets.h"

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
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Nodes, &TikoMainLayer::resetInstance);
}
#endif

void TikoMainLayer::addUINode(engine::Node* page) {
    if (!page) return;
    addChild(page);
    setUINode(page);
}
