// The game's pages, one row per scene; see TikoPageFactory.h.
#include "core/TikoPageFactory.h"

#include "engine/scene/Node.h"
#include "pages/HomeView.h"
#include "pages/LogoView.h"
#include "pages/MapView.h"
#include "pages/SelectRoleView.h"
#include "privacy/YinSiZhengCeShuPingView.h"
#include "promo/MoreGamesView.h"
#include "stages/wash/MaskView.h"
#include "support/KeFuBtnView.h"
#include "support/RateUsView.h"

// Ties each scene to the function that makes its page and to the layouts and pictures listed for
// it, in that column order; an empty list means the row names none. The first call builds the
// table and adds the promotion's entries to the home row, and later calls return the same vector.
// The casts give every maker the same return type, although each page is a class of its own.
const std::vector<TikoPageFactory::PageRow>& TikoPageFactory::pageTable() {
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
        // SCENE_MAKEHAIR: MakeHairView::create(); SCENE_SHOW: ShowView::create()
    };
    // The flag's value is never used; being a static, its initializer runs exactly once, after the
    // table exists. As plain statements, the loop would append the same names again on every call.
    static const bool withMoreGames = [] {  // the home page's more-games button and its bubbles
        for (PageRow& row : *table)
            if (row.scene == SCENE_HOME) {
                // The extra names go behind the home row's own five layouts and six pictures, so
                // those keep their positions.
                for (const std::string& layout : MoreGamesView::pageLayouts()) row.layouts.push_back(layout);
                for (const std::string& picture : MoreGamesView::pagePictures()) row.pictures.push_back(picture);
            }
        return true;
    }();
    (void)withMoreGames;
    return *table;
}
