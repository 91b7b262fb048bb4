// The game's scenes, one row each; see core/SCENE_ROW.h and core/TikoSceneTable.h.
#include "core/TikoSceneTable.h"

#include "core/TikoEffectLayer.h"
#include "core/TikoSDKManager.h"
#include "engine/scene/Node.h"
#include "pages/HomeView.h"
#include "pages/LogoView.h"
#include "pages/MapView.h"
#include "pages/SelectRoleView.h"
#include "privacy/YinSiZhengCeShuPingView.h"
#include "promo/MoreGamesView.h"
#include "stages/salon/MakeHairLevelView.h"
#include "stages/salon/MakeHairView.h"
#include "stages/show/PrintScreenView.h"
#include "stages/show/ShowView.h"
#include "stages/wash/MaskView.h"
#include "state/TikoData.h"
#include "support/KeFuBtnView.h"
#include "support/RateUsView.h"

namespace {

// The host's deferred initialisation is asked for once per process, on the
// first arrival at home; the screen stars twinkle over every arrival.
void enterHome() {
    TikoData* data = TikoData::getInstance();
    // False only until home has first been entered; the block then sets the flag, so later
    // arrivals go straight to the stars.
    if (!data->getFirstHome()) {
        TikoSDKManager::onAllInit();
        data->setFirstHome(true);
    }
    TikoEffectLayer::getInstance()->addScreenStar();
}

}  // namespace

// Each row pairs a scene id with the address of its page factory, so building the table creates no
// page. The chained calls then describe what the scene needs. MASK, MAKEHAIR and SHOW carry map
// steps 1, 2 and 3, and a new stage has to fit into that numbering. The home and MAKEHAIR rows
// call withLayouts and withPictures twice, once for the page's own files and once for those of a
// view it opens, so they rely on the second call adding to the first.
const std::vector<SCENE_ROW>& TikoSceneTable::rows() {
    // The list is built on the first call and kept, so pageLayouts() and pagePictures() are
    // evaluated once and their answers stay fixed for the process. Pictures that depend on the
    // state of the game can't be listed that way; the SHOW row passes the function
    // ShowView::lookPictures itself, which can be called later. Layout names such as
    // RateUsView::kLayout come from the view's own constant, so the table and the view can't drift
    // apart.
    static const auto* table = new std::vector<SCENE_ROW>{  // never destroyed
        SCENE_ROW(SCENE_LOGO, &makePage<LogoView>)
            .withPictures({"loader/logo_bj.png", "loader/logo_icon.png"})
            .withButtons(BUTTONS_NONE)
            .withTunes({}),
        SCENE_ROW(SCENE_HOME, &makePage<HomeView>)
            .withLayouts({"kaichang_bj.csb", "kaichang.csb", KeFuBtnView::kLayout, YinSiZhengCeShuPingView::kLayout,
                          RateUsView::kLayout})
            .withLayouts(MoreGamesView::pageLayouts())
            .withPictures({"Cadpa.png", "fcm.png", "dragonbone/kc_an1/kc_an1_tex.png",
                           "dragonbone/kc_an2/kc_an2_tex.png", RateUsView::kPicture, "xingxing.png"})
            .withPictures(MoreGamesView::pagePictures())
            .withBanner(BANNER_ASKED)
            .withButtons(BUTTONS_NONE)
            .onEntering(&enterHome),
        SCENE_ROW(SCENE_SELECTROLE, &makePage<SelectRoleView>)
            .withLayouts({"xuanren_bj.csb", "xuanren.csb"})
            .withBanner(BANNER_ASKED)
            .withButtons(BUTTONS_NONE),
        SCENE_ROW(SCENE_MAP, &makePage<MapView>)
            .withLayouts({"ditu_bj.csb", "ditu.csb"})
            .withBanner(BANNER_ASKED)
            .withButtons(BUTTONS_MENU),
        SCENE_ROW(SCENE_MASK, &makePage<MaskView>)
            .withLayouts({"1_bj.csb", "1.csb", "1_ui.csb"})
            .withPictures({"1/2/dh2.png", "1/2/dh10.png", "1/paopao.png", "1/paopao1.png", "1/3/ren1.png",
                           "1/3/ren2.png", "1/3/ren3.png", "1/3/zhayan1.png", "1/3/zhayan2.png", "1/3/zhayan3.png"})
            .withBanner(BANNER_SHOWN)
            .withInterstitial()
            .fromMapStep(1),
        SCENE_ROW(SCENE_MAKEHAIR, &makePage<MakeHairView>)
            .withLayouts({"2_bj.csb", "2.csb", "2_ui_1.csb", "2_ui_2.csb", "2_ui_3.csb", "list.csb", "2_moshi.csb"})
            .withPictures({"2/dh1.png", "2/dh2.png", "2/3/ren1.png", "2/3/ren2.png", "2/3/ren3.png",
                           "1/3/zhayan1.png", "1/3/zhayan2.png", "1/3/zhayan3.png", "1/2/dh13.png", "clear.png",
                           "2/diaofa1.png", "2/1/yifu1.png"})
            .withLayouts(MakeHairLevelView::pageLayouts())  // the level list opens on a tap, without a cover
            .withPictures(MakeHairLevelView::pagePictures())
            .withBanner(BANNER_SHOWN)
            .withNext(SCENE_SHOW)
            .fromMapStep(2),
        SCENE_ROW(SCENE_SHOW, &makePage<ShowView>)
            .withLayouts({"3_bj.csb", "3.csb", PrintScreenView::kLayout})
            .withPictures({"3/bj.png", PrintScreenView::kBackground, "zhanshi1.png", "zhanshi2.png"})
            .withPicturesOf(&ShowView::lookPictures)
            .withBanner(BANNER_SHOWN)
            .fromMapStep(3),
    };
    // The reference stays valid for the whole process, so callers may keep it or pointers to its
    // rows.
    return *table;
}
