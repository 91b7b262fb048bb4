// The page layer; see TikoMainLayer.h.
#include "core/TikoMainLayer.h"

#include <new>

#include "engine/base/TestResets.h"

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

void TikoMainLayer::addUINode(engine::Node* page) {
    if (!page) return;
    addChild(page);
    setUINode(page);
}
