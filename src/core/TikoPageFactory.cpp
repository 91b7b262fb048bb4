// Pages by scene; see TikoPageFactory.h.
#include "core/TikoPageFactory.h"

#include "core/HomeView.h"
#include "core/LogoView.h"
#include "core/MapView.h"
#include "core/SelectRoleView.h"
#include "engine/scene/Node.h"

#ifdef SALON_TESTING
namespace {
std::function<engine::Node*(CURRENTSCENE)>& testBuilder() {
    static auto* builder = new std::function<engine::Node*(CURRENTSCENE)>();  // never destroyed
    return *builder;
}
}  // namespace

void TikoPageFactory::setTestBuilder(std::function<engine::Node*(CURRENTSCENE)> builder) {
    testBuilder() = std::move(builder);
}
#endif

engine::Node* TikoPageFactory::createPage(CURRENTSCENE scene) {
#ifdef SALON_TESTING
    if (testBuilder()) return testBuilder()(scene);
#endif
    switch (scene) {
        case SCENE_LOGO:
            return LogoView::create();
        case SCENE_HOME:
            return HomeView::create();
        case SCENE_SELECTROLE:
            return SelectRoleView::create();
        case SCENE_MAP:
            return MapView::create();
        case SCENE_MASK:        // MaskView::create()
        case SCENE_MAKEHAIR:    // MakeHairView::create()
        case SCENE_SHOW:        // ShowView::create()
        default:
            return nullptr;
    }
}
