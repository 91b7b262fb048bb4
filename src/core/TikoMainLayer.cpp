// The page layer; see TikoMainLayer.h.
#include "core/TikoMainLayer.h"

#include <new>

#include "core/TikoBaseView.h"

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

namespace {

// Moves the page's background by dy, when the page is a view that has one.
void shiftBackground(engine::Node* page, float dy) {
    auto* view = dynamic_cast<TikoBaseView*>(page);
    engine::Node* bg = view ? view->getUIBgNode() : nullptr;
    if (bg && dy != 0.f) bg->setPositionY(bg->getPositionY() + dy);
}

}  // namespace

void TikoMainLayer::addUINode(engine::Node* page) {
    if (!page) return;
    addChild(page);
    setUINode(page);
    shiftBackground(page, -getPositionY());
}

void TikoMainLayer::liftPage(float y) {
    const float dy = y - getPositionY();
    setPositionY(y);
    shiftBackground(getUINode(), -dy);
}
