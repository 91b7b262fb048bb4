// An unlock played end to end as a script, on a test page of seven tops (3
// to 7 locked) in the salon's slot: the host reports a video, a tap on a
// padlock brings the waiting overlay and asks for the video, the host
// reports it watched, and 0.2 s later the padlock is gone with a star burst;
// the next tap chooses the top. A vertical strip at a portrait window and at
// a tall phone with a cut-out, a sideways one at a square window. With LOCK_SHOTS naming a folder, the list with its
// padlocks, the overlay and the star burst are saved there.
#include <cstdlib>
#include <filesystem>

#include "DriverFixture.h"
#include "IconListPage.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "locks/LockView.h"
#include "locks/TikoLockManager.h"

namespace {

class LockPlayTest : public DriverFixture {
protected:
    void shot(const std::string& name) {
        const char* dir = std::getenv("LOCK_SHOTS");
        if (!dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(driver.shot(std::string(dir) + "/" + name + suffix + ".png"));
    }
    IconListPage* page() const { return dynamic_cast<IconListPage*>(TikoMainLayer::getInstance()->getUINode()); }
    std::string suffix;
};

TEST_F(LockPlayTest, AVideoWatchedToTheEndOpensThePadlockAndTheNextTapChooses) {
    struct Window {
        int width, height, safeTop;
        LIST_DIRECTION direction;
    };
    static LIST_DIRECTION direction = LIST_VERTICAL;
    for (const Window& w : {Window{768, 1024, 0, LIST_VERTICAL}, Window{1080, 2400, 80, LIST_VERTICAL},
                            Window{1024, 1024, 0, LIST_HORIZONTAL}}) {
        suffix = "_" + std::to_string(w.width) + "x" + std::to_string(w.height);
        direction = w.direction;
        SCOPED_TRACE(suffix);
        GameDriver::Options o = options(true);
        o.width = w.width;
        o.height = w.height;
        o.safeTop = w.safeTop;
        ASSERT_TRUE(driver.start(o));
        TikoSceneTable::setTestBuilder([](CURRENTSCENE scene) -> engine::Node* {
            return scene == SCENE_MAKEHAIR ? IconListPage::create(direction, IconListPage::tops()) : nullptr;
        });
        TikoScreenManager::getInstance()->changeScene(SCENE_MAKEHAIR, false);
        play("wait 0.7");
        ASSERT_NE(page(), nullptr);
        CountingIcon* top3 = page()->icon(2);
        ASSERT_NE(top3->getChildByName(LockView::kViewName), nullptr);
        shot("lock_list");

        play("host reward-loaded\nwait 0.1\ntap @item#3\nwait 0.6");
        EXPECT_NE(driver.find("@video_loading"), nullptr) << "the waiting overlay is up";
        EXPECT_EQ(driver.host().countCalls("showRewardVideo"), 1u);
        EXPECT_EQ(top3->clicks, 0);
        shot("lock_overlay");

        play("host reward-complete\nwait 0.1");
        EXPECT_EQ(driver.find("@video_loading"), nullptr);
        EXPECT_NE(top3->getChildByName(LockView::kViewName), nullptr) << "not before 0.2 s";
        play("wait 0.15");
        EXPECT_EQ(top3->getChildByName(LockView::kViewName), nullptr);
        EXPECT_NE(driver.find("@xiaoxing.plist"), nullptr) << "the star burst plays on the icon";
        play("wait 0.2");
        shot("lock_stars");
        play("wait 0.1");

        play("tap @item#3\nwait 0.4");
        EXPECT_EQ(top3->clicks, 1);
        EXPECT_EQ(top3->getChildByName("icon")->getColor(), TikoListIconView::kChosenTint);
        EXPECT_TRUE(TikoLockManager::getInstance()->getIconIsLock(page()->icon(3))) << "top 4 stays locked";
        shot("lock_chosen");
        driver.stop();
    }
}

}  // namespace
