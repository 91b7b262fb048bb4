// Pages by scene; see TikoPageFactory.h.
#include "core/TikoPageFactory.h"

#include <algorithm>

#include "core/HomeView.h"
#include "core/LogoView.h"
#include "core/MapView.h"
#include "core/SelectRoleView.h"
#include "engine/formats/LayoutReader.h"
#include "engine/scene/Node.h"
#include "privacy/YinSiZhengCeShuPingView.h"
#include "stages/salon/MakeHairView.h"
#include "promo/MoreGamesView.h"
#include "stages/wash/MaskView.h"
#include "support/KeFuBtnView.h"
#include "support/RateUsView.h"

namespace {

struct PageRow {
    CURRENTSCENE scene;
    engine::Node* (*create)();
    std::vector<std::string> layouts;   // loaded by the page and the views it adds
    std::vector<std::string> pictures;  // loaded by name: sprites, skeleton atlases, effects of the build
};

const std::vector<PageRow>& pageTable() {
    static auto* table = new std::vector<PageRow>{  // never destroyed
        {SCENE_LOGO, [] { return static_cast<engine::Node*>(LogoView::create()); },
         {},
         {"loader/logo_bj.png", "loader/logo_icon.png"}},
        {SCENE_HOME, [] { return static_cast<engine::Node*>(HomeView::create()); },
         {"kaichang_bj.csb", "kaichang.csb", KeFuBtnView::kLayout, YinSiZhengCeShuPingView::kLayout,
          RateUsView::kLayout},
         {"Cadpa.png", "fcm.png", "dragonbone/kc_an1/kc_an1_tex.png", "dragonbone/kc_an2/kc_an2_tex.png",
          RateUsView::kPicture, "xingxing.png"}},
        {SCENE_SELECTROLE, [] { return static_cast<engine::Node*>(SelectRoleView::create()); },
         {"xuanren_bj.csb", "xuanren.csb"},
         {}},
        {SCENE_MAP, [] { return static_cast<engine::Node*>(MapView::create()); },
         {"ditu_bj.csb", "ditu.csb"},
         {}},
        {SCENE_MASK, [] { return static_cast<engine::Node*>(MaskView::create()); },
         {"1_bj.csb", "1.csb", "1_ui.csb"},
         {"1/2/dh2.png", "1/2/dh10.png", "1/paopao.png", "1/paopao1.png", "1/3/ren1.png", "1/3/ren2.png",
          "1/3/ren3.png", "1/3/zhayan1.png", "1/3/zhayan2.png", "1/3/zhayan3.png"}},
        {SCENE_MAKEHAIR, [] { return static_cast<engine::Node*>(MakeHairView::create()); },
         {"2_bj.csb", "2.csb", "2_ui_1.csb", "2_ui_2.csb", "2_ui_3.csb", "list.csb", "2_moshi.csb"},
         {"2/dh1.png", "2/dh2.png", "2/3/ren1.png", "2/3/ren2.png", "2/3/ren3.png", "1/3/zhayan1.png",
          "1/3/zhayan2.png", "1/3/zhayan3.png", "1/2/dh13.png", "clear.png", "2/diaofa1.png"}},
        // SCENE_SHOW: ShowView::create()
    };
    static const bool withMoreGames = [] {  // the home page's more-games button and its bubbles
        for (PageRow& row : *table)
            if (row.scene == SCENE_HOME) {
                for (const std::string& layout : MoreGamesView::pageLayouts()) row.layouts.push_back(layout);
                for (const std::string& picture : MoreGamesView::pagePictures()) row.pictures.push_back(picture);
            }
        return true;
    }();
    (void)withMoreGames;
    return *table;
}

const PageRow* rowOf(CURRENTSCENE scene) {
    for (const PageRow& row : pageTable())
        if (row.scene == scene) return &row;
    return nullptr;
}

#ifdef SALON_TESTING
std::function<engine::Node*(CURRENTSCENE)>& testBuilder() {
    static auto* builder = new std::function<engine::Node*(CURRENTSCENE)>();  // never destroyed
    return *builder;
}
#endif

}  // namespace

#ifdef SALON_TESTING
void TikoPageFactory::setTestBuilder(std::function<engine::Node*(CURRENTSCENE)> builder) {
    testBuilder() = std::move(builder);
}
#endif

engine::Node* TikoPageFactory::createPage(CURRENTSCENE scene) {
#ifdef SALON_TESTING
    if (testBuilder()) return testBuilder()(scene);
#endif
    const PageRow* row = rowOf(scene);
    return row ? row->create() : nullptr;
}

std::vector<std::string> TikoPageFactory::getPageLayouts(CURRENTSCENE scene) {
    const PageRow* row = rowOf(scene);
    return row ? row->layouts : std::vector<std::string>();
}

std::vector<std::string> TikoPageFactory::getPagePictures(CURRENTSCENE scene) {
    const PageRow* row = rowOf(scene);
    if (!row) return {};
    std::vector<std::string> pictures;
    auto add = [&pictures](const std::string& name) {
        if (std::find(pictures.begin(), pictures.end(), name) == pictures.end()) pictures.push_back(name);
    };
    for (const std::string& layout : row->layouts)
        for (const std::string& picture : engine::LayoutReader::listPictures(layout)) add(picture);
    for (const std::string& picture : row->pictures) add(picture);
    return pictures;
}
