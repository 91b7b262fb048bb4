// The page layer; see TikoMainLayer.h.
#include "core/TikoMainLayer.h"

#include <new>

#include "core/TikoBaseView.h"
#include "engine/base/TestResets.h"

// Holds the current page and keeps its background still while the layer moves, by shifting the
// background inside the page by the opposite amount.
LayerInstance<TikoMainLayer> TikoMainLayer::instance_;

TikoMainLayer* TikoMainLayer::getInstance() {
    return instance_.get([] { return finishCreate(new (std::nothrow) TikoMainLayer()); });
}

#ifdef SALON_TESTING
void TikoMainLayer::resetInstance() {
    instance_.drop();
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Nodes, &TikoMainLayer::resetInstance);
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
    // With the layer already at height 65, the new page's background starts 65 lower.
    shiftBackground(page, -getPositionY());
}

void TikoMainLayer::liftPage(float y) {
    // Taken before the move, so only the change counts: going from 65 to 0 raises the background
    // by 65.
    const float dy = y - getPositionY();
    setPositionY(y);
    shiftBackground(getUINode(), -dy);
}
