// Every named control of every page, at the three window shapes the game is
// made for: the picture lies wholly inside the window and below the top
// inset, and the control takes touches over at least 48 dp each way (2.625
// points a dp on the 1080 x 2400 phone, scaled with the game's fit). The
// pages are reached as a player reaches them, one launch per window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/TikoButtonLayer.h"
#include "core/TikoScreenManager.h"
#include "core/TikoUiLayer.h"
#include "core/TouchArea.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"
#include "kits/TikoMoveToolView.h"
#include "play/GameDriver.h"
#include "support/PingFenView.h"

using namespace engine;

namespace {

struct Window {
    int width, height, inset;
};

std::string windowName(const testing::TestParamInfo<Window>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// One stop of the walk: how to get there from the stop before, and the
// controls that must then be shown (node paths, as in the play scripts).
struct Stop {
    const char* page;
    const char* script;
    std::vector<const char*> controls;
    std::function<void()> then = nullptr;  // asked of the game after the script, a second before the look
    std::function<std::vector<Rect>()> areas = nullptr;  // touch areas of controls that are not one node
};

// The page dots of every paged tool box on stage.
std::vector<Rect> pageDotAreas() {
    std::vector<Rect> areas;
    std::function<void(Node*)> look = [&](Node* n) {
        if (auto* box = dynamic_cast<TikoMoveToolView*>(n)) areas.push_back(box->getPageDotsTouchBox());
        for (Node* child : n->getChildren()) look(child);
    };
    look(Director::getInstance()->getRunningScene());
    return areas;
}

const std::vector<Stop>& walk() {
    static const auto* stops = new std::vector<Stop>{
        {"consent", "wait 0.6", {"di/agree", "di/disagree", "di/yinsi_lianjie", "di/yinsi_ertong_lianjie"}},
        {"home",
         "tap @di/agree\nwait 0.4\nhost splash-close\nwait 3.4",
         {"start", "kefu_shu_btn/kefu", "moregames/moregames", "yinsizhengce/#1", "rateus_shu/common", "fcm"}},
        // Agreeing to the policy gave the permission: the switch shows "on" first.
        {"support dialog", "tap @kefu_shu_btn/kefu\nwait 1", {"kefu_shu/close", "kefu_shu/btn_disagree"}},
        {"support dialog, permission taken back", "tap @kefu_shu/btn_disagree\nwait 0.5", {"kefu_shu/btn_agree"}},
        {"rating pop-up",
         "tap @kefu_shu/close\nwait 1",
         {"bg/queren", "bg/quxiao", "bg/close"},
         [] { TikoUiLayer::getInstance()->addChild(PingFenView::create()); }},
        {"exit dialog", "tap @bg/close\nwait 1\nback\nwait 1",
         {"tuichu_view/close", "tuichu_view/tuichu", "tuichu_view/more_apps"}},
        {"app page", "tap @tuichu_view/close\nwait 1\ntap @moregames/moregames\nwait 1.5", {"app_view/close"}},
        {"role choice", "back\nwait 1.5\ntap @start\nwait 4", {"ren#1/shenti", "ren#2/shenti", "ren#3/shenti"}},
        {"role chosen", "tap @ren#2/shenti\nwait 1", {"sure"}},
        {"map", "tap @sure\nwait 3",
         {"step#1", "step#2", "step#3", "=mainbtn_set_on.png", "moregames_btn/moregames"}},
        {"map, settings open", "tap @=mainbtn_set_on.png\nwait 1",
         {"=mainbtn_set_off.png", "=mainbtn_home.png", "=mainbtn_music_on.png", "=mainbtn_common.png",
          "moregames_btn/moregames"}},
        {"wash and care", "tap @=mainbtn_set_off.png\nwait 1\ntap @step#1\nwait 4",
         {"=mainbtn_set_on.png", "=mainbtn_map.png", "=mainbtn_next.png", "moregames_btn/moregames", "niezi",
          "pentou1", "xifashui"},
         [] { TikoButtonLayer::getInstance()->setNextVisible(true); },
         pageDotAreas},
        {"salon mode choice",
         "tap @=mainbtn_set_on.png\nwait 1\ntap @=mainbtn_map.png\nwait 3\ntap @step#2\nwait 4.4",
         {"free", "level"}},
        {"salon, free play", "tap @free\nwait 3.5",
         {"=mainbtn_set_on.png", "moregames_btn/moregames", "jiandao", "shengfashui", "zhifaban"},
         nullptr,
         pageDotAreas},
        {"salon, colour list",
         "drag @=2/tool_bg.png +250,0 @=2/tool_bg.png -250,0 0.3\nwait 0.6\ntap @ranseji\nwait 0.7",
         {"dajuanfaqi", "xiaojuanfaqi", "ranseji", "=2/2/yanse_ui1.png", "=2/2/yanse_ui2.png"}},
    };
    return *stops;
}

class TouchTargetTest : public testing::TestWithParam<Window> {
protected:
    void SetUp() override { setLogSink([](const std::string&) {}); }
    void TearDown() override {
        driver.stop();
        setLogSink(nullptr);
    }
    GameDriver driver;
};

TEST_P(TouchTargetTest, EveryControlIsInsideTheWindowAndBigEnoughToHit) {
    const Window win = GetParam();
    GameDriver::Options options;
    options.assetRoot = SALON_ASSET_TREE;
    options.width = win.width;
    options.height = win.height;
    options.safeTop = win.inset;
    ASSERT_TRUE(driver.start(options));
    const float least = TouchArea::minPoints();
    EXPECT_NEAR(least, 48.f * 2.625f * std::min(win.width / 768.f, win.height / 1024.f) / (1080.f / 768.f), 0.01f);
    const float top = float(win.height - win.inset);
    for (const Stop& stop : walk()) {
        SCOPED_TRACE(stop.page);
        std::string error;
        ASSERT_TRUE(driver.run(stop.script, &error)) << error;
        if (stop.then) {
            stop.then();
            driver.advance(1.f);
        }
        for (const char* path : stop.controls) {
            SCOPED_TRACE(path);
            Node* control = driver.find(path);
            ASSERT_NE(control, nullptr) << "not shown";
            // A picture button is found by its picture; the button is what takes the touch.
            if (auto* item = dynamic_cast<MenuItem*>(control->getParent())) control = item;
            const Rect picture = TouchArea::windowBox(control);
            const Rect touch = TouchArea::touchBox(control);
            EXPECT_GE(picture.getMinX(), -0.5f);
            EXPECT_GE(picture.getMinY(), -0.5f);
            EXPECT_LE(picture.getMaxX(), win.width + 0.5f);
            EXPECT_LE(picture.getMaxY(), top + 0.5f) << "under the cut-out";
            EXPECT_GE(touch.size.width, least - 0.5f) << touch.size.width / TouchArea::pointsPerDp() << " dp wide";
            EXPECT_GE(touch.size.height, least - 0.5f) << touch.size.height / TouchArea::pointsPerDp() << " dp high";
        }
        if (!stop.areas) continue;
        const std::vector<Rect> areas = stop.areas();
        EXPECT_FALSE(areas.empty());
        for (const Rect& area : areas) {
            EXPECT_GE(area.size.width, least - 0.5f);
            EXPECT_GE(area.size.height, least - 0.5f);
            EXPECT_GE(area.getMidY(), 0.f) << "the middle of the dots' band is on screen";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TouchTargetTest,
                         testing::Values(Window{768, 1024, 0}, Window{1080, 2400, 80}, Window{1024, 1024, 0}),
                         windowName);

}  // namespace
