// Level play end to end as a child plays it, from the home page: level 1
// picked from the list, the girl styled towards its target with the tools
// and lists (the locked colours and items opened by a rewarded video first),
// confirmed and sprayed, the stars landing on the result, and the result's
// way on. The script is built from the steps a stylist takes, so the three
// plays differ only in what they leave out.
#include <functional>
#include <string>
#include <vector>

#include "DriverFixture.h"
#include "core/TouchArea.h"
#include "stages/salon/MakeHairView.h"
#include "engine/storage/KeyValueStore.h"
#include "stages/salon/MakeHairManager.h"
#include "state/TikoData.h"
#include "state/TikoLocalManager.h"

namespace {

// The tools' working tips from the middle of the dragged copy, in design points.
std::string tip(const std::string& tool) {
    return tool == "jiandao" ? "+140,-138" : tool == "xiaojuanfaqi" ? "+128,-101" : "+141,-86";  // ranseji
}

struct LevelScript {
    std::string text;

    // Home to the salon with girl 1 (skin 1) and the level list of level play.
    LevelScript& toLevelList() {
        text += "host splash-close\nwait 3.2\ntap @start\nwait 4\ntap @ren#1/shenti\nwait 1\ntap @sure\nwait 3\n"
                "tap @step#2\nwait 4.4\ntap @level\nwait 2\n";
        return *this;
    }
    // Level 1 from the list; its target flies into the corner and the tools come.
    LevelScript& toLevelOne() {
        toLevelList();
        text += "tap @icon1/yangshi#1\nwait 3.6\n";
        return *this;
    }
    // A tool lifted from the box and let go with its tip on a hit area; the
    // next drop may follow while this one's show still plays.
    LevelScript& drop(const std::string& tool, const std::string& area) {
        text += "down @" + tool + "\nmove @" + tool + " +0,40\nmove @" + tool + " +0,100\nwait 0.4\nmove @hit/" + area +
                " " + tip(tool) + "\nup @hit/" + area + " " + tip(tool) + "\nwait 0.35\n";
        return *this;
    }
    LevelScript& nextPage() {
        text += "drag @=2/tool_bg.png +250,0 @=2/tool_bg.png -250,0 0.3\nwait 0.6\n";
        return *this;
    }
    // The list strip scrolled on by a drag up from an icon, in design points.
    LevelScript& scroll(const std::string& from, int by) {
        text += "drag @=" + from + " @=" + from + " +0," + std::to_string(by) + " 0.5\nwait 1.2\n";
        return *this;
    }
    // A padlocked icon opened by a video watched to the end.
    LevelScript& unlock(const std::string& icon) {
        text += "host reward-loaded\nwait 0.1\ntap @=" + icon + "\nwait 0.5\nhost reward-complete\nwait 0.4\n";
        return *this;
    }
    LevelScript& pick(const std::string& icon) {
        text += "tap @=" + icon + "\nwait 0.3\n";
        return *this;
    }
    LevelScript& openList(const std::string& tool) {
        text += "tap @" + tool + "\nwait 0.7\n";
        return *this;
    }
    // Confirm, the hair spray, and the result with its stars landed.
    LevelScript& finish() {
        text += "wait 0.6\ntap @sure\nwait 0.7\ndrag @dingxingji @dingxingji +0,300 0.5\nwait 0.6\nwait 2\n";
        return *this;
    }

    // Level 1: the parts short with small curls, parts 1-2 blue (7), parts
    // 3-5 pink (5); then clothes 4, head ornament 3, necklace 3, earrings 12.
    // Girl 1 already has skin 1. hairParts styles only the first parts;
    // earrings false leaves them off.
    LevelScript& styleLevelOne(int hairParts, bool earrings) {
        for (int p = 1; p <= hairParts; ++p) drop("jiandao", "chang_hit#" + std::to_string(p));
        text += "wait 0.6\n";
        for (int p = 1; p <= hairParts; ++p) drop("jiandao", "zhong_hit#" + std::to_string(p));
        nextPage();
        for (int p = 1; p <= hairParts; ++p) drop("xiaojuanfaqi", "duan_hit#" + std::to_string(p));
        nextPage();
        openList("ranseji");
        scroll("2/2/yanse_ui2.png", 330);
        unlock("2/2/yanse_ui7.png").pick("2/2/yanse_ui7.png");
        for (int p = 1; p <= std::min(hairParts, 2); ++p) drop("ranseji", "duan_hit#" + std::to_string(p));
        if (hairParts > 2) {
            unlock("2/2/yanse_ui5.png").pick("2/2/yanse_ui5.png");
            for (int p = 3; p <= hairParts; ++p) drop("ranseji", "duan_hit#" + std::to_string(p));
        }
        text += "wait 1.4\n";  // the last colour lands
        nextPage();
        openList("yifu").unlock("2/2/yifu_ui4.png").pick("2/2/yifu_ui4.png");
        openList("toushi").unlock("2/2/toushi_ui3.png").pick("2/2/toushi_ui3.png");
        nextPage();
        openList("xianglian").unlock("2/2/xianglian_ui3.png").pick("2/2/xianglian_ui3.png");
        if (earrings) {
            openList("erhuan");
            scroll("2/2/erhuan_ui4.png", 500);
            scroll("2/2/erhuan_ui8.png", 500);
            unlock("2/2/erhuan_ui12.png").pick("2/2/erhuan_ui12.png");
        }
        return *this;
    }
};

class LevelPlayTest : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        ASSERT_TRUE(driver.start(options(true)));
    }
    static int stored(int level) {
        return engine::KeyValueStore::getInstance().getInt(TikoLocalManager::getHairScoreKey(level), -1);
    }
    // The stars the result shows, as "123"-style text.
    std::string resultStars() const {
        std::string out;
        for (int s = 1; s <= 3; ++s)
            if (driver.find("@ui/xing" + std::to_string(s))) out += std::to_string(s);
        return out;
    }
};

TEST_F(LevelPlayTest, ThePerfectLookEarnsThreeStarsAndNextGoesOnToTheShow) {
    play(LevelScript().toLevelOne().styleLevelOne(5, true).finish().text);
    EXPECT_EQ(resultStars(), "123");
    EXPECT_EQ(stored(1), 3);
    EXPECT_EQ(MakeHairManager::countMatches(1), 10);
    play("tap @ui/next\nwait 3");
    EXPECT_EQ(driver.scene(), 7);
}

TEST_F(LevelPlayTest, OneWrongItemEarnsTwoStars) {
    play(LevelScript().toLevelOne().styleLevelOne(5, false).finish().text);
    EXPECT_EQ(TikoData::getInstance()->getDressErHuan(), 0);
    EXPECT_EQ(resultStars(), "12");
    EXPECT_EQ(stored(1), 2);
}

// Seven matches (two hair parts and every item) leave the earlier stars, and
// the level list of the next launch still shows them.
TEST_F(LevelPlayTest, APlayOfSevenLeavesTheStoredStarsAlone) {
    MakeHairManager::getInstance()->setScore(1, 2);
    play(LevelScript().toLevelOne().styleLevelOne(2, true).finish().text);
    EXPECT_EQ(MakeHairManager::countMatches(1), 7);
    EXPECT_EQ(resultStars(), "");
    EXPECT_EQ(stored(1), 2);
    play("tap @ui/again\nwait 5.2\ntap @level\nwait 2");
    ASSERT_NE(driver.find("@icon1/xing/xing2"), nullptr);
    ASSERT_TRUE(driver.restart());
    play(LevelScript().toLevelList().text);
    EXPECT_NE(driver.find("@icon1/xing/xing2"), nullptr) << "the stars came back from the store";
    EXPECT_EQ(driver.find("@icon1/xing/xing3"), nullptr);
}

// The corner picture sits in the band left of the girl, at every window
// shape: clear of her hair at every length, the confirm button, the shelf and
// the item list.
TEST_F(LevelPlayTest, TheCornerPictureKeepsClearOfTheHairAndTheTools) {
    struct Window {
        int width, height, safeTop;
    };
    for (const Window& w : {Window{768, 1024, 0}, Window{1080, 2400, 80}, Window{1024, 1024, 0}}) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        driver.stop();
        GameDriver::Options o = options(true);
        o.width = w.width;
        o.height = w.height;
        o.safeTop = w.safeTop;
        ASSERT_TRUE(driver.start(o));
        play(LevelScript().toLevelOne().text + "tap @ranseji\nwait 0.7\n");  // the colour list open too
        engine::Node* corner = driver.find("@yangshi/yangshi");
        ASSERT_NE(corner, nullptr);
        const engine::Rect box = TouchArea::windowBox(corner);
        EXPECT_GE(box.getMinX(), 0.f);
        EXPECT_LE(box.getMaxY(), float(w.height - w.safeTop));
        auto* page = dynamic_cast<MakeHairView*>(TikoMainLayer::getInstance()->getUINode());
        ASSERT_NE(page, nullptr);
        std::vector<std::pair<std::string, engine::Node*>> keepClear;
        page->forEachHair([&](engine::Node* hair) { keepClear.emplace_back("hair " + hair->getName(), hair); });
        keepClear.emplace_back("sure", page->getChildOfUI("sure"));
        for (const char* path : {"@=2/tool_bg.png", "@=2/list_bg.png", "@ranseji"})
            keepClear.emplace_back(path, driver.find(path));
        for (const auto& [what, node] : keepClear) {
            SCOPED_TRACE(what);
            ASSERT_NE(node, nullptr);
            EXPECT_FALSE(box.intersectsRect(TouchArea::windowBox(node)));
        }
    }
}

}  // namespace
