// The button layer: the folded and unfolded menu in every page, a tap beside
// the open menu, interrupted moves, the music switch and what it stores, the
// page buttons, and the ad throttles across page changes.
#include "UiFixture.h"

#include <algorithm>

#include "core/TikoButtonLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/storage/KeyValueStore.h"
#include "state/TikoData.h"
#include "state/TikoLocalManager.h"

using namespace engine;

namespace {

class ButtonLayerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The more-games button is the promotion's; a plain node stands in for its place.
        TikoButtonLayer::setTestMoreGamesMaker([] {
            Node* more = Node::create();
            more->setName("more_games");
            return more;
        });
        // The builder ignores the scene it is asked for, so every page is a ProbePage. That is why
        // tests can cast the main layer's UI node to ProbePage and read its touch count.
        TikoSceneTable::setTestBuilder([](CURRENTSCENE) { return ProbePage::create(); });
        open(768, 1024);
    }

    static TikoButtonLayer* buttons() { return TikoButtonLayer::getInstance(); }
    static Node* button(const char* name) { return buttons()->getMainMenu()->getChildByName(name); }
    // Changes the page without the loading cover and then lets half a second pass, so positions
    // read afterwards are at rest. A test that has to act while the buttons still move must call
    // changeScene itself.
    static void goTo(CURRENTSCENE scene) {
        TikoScreenManager::getInstance()->changeScene(scene, false);
        advance(0.5f);  // the fold has ended
    }
    static Vec2 menuOrigin() { return buttons()->getMainMenu()->getPosition(); }
    // ASSERT_NE leaves only this helper, so after a null node the calling test goes on with its
    // next check. The rotation is compared too, because a button can reach its place and still be
    // stopped in the middle of a turn.
    static void expectAt(Node* node, const Vec2& p) {
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->getPositionX(), p.x, 0.01f) << node->getName();
        EXPECT_NEAR(node->getPositionY(), p.y, 0.01f) << node->getName();
        EXPECT_NEAR(node->getRotation(), 0.f, 0.01f) << node->getName();
    }
};

TEST_F(ButtonLayerTest, FoldedMenuOnTheMapAndOnAStage) {
    struct Case {
        CURRENTSCENE scene;
        bool map;         // the map button under the settings button
        float promoSteps; // the more-games button's distance below the menu, in steps
    };
    const Case cases[] = {{SCENE_MAP, false, 1.f}, {SCENE_MASK, true, 2.f}, {SCENE_SHOW, true, 2.f}};
    const float f = buttons()->getStep();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scene));
        goTo(c.scene);
        EXPECT_TRUE(buttons()->isVisible());
        EXPECT_TRUE(shown(button("set_on")));
        for (const char* hidden : {"set_off", "home", "music_on", "music_off", "common"})
            EXPECT_FALSE(button(hidden)->isVisible()) << hidden;
        EXPECT_EQ(shown(button("map")), c.map);
        // The next button is wanted in the same cases as the map button, so one field of the case
        // serves both.
        EXPECT_EQ(buttons()->getNextVisible(), c.map);
        // The place is checked on the map as well, where the button is hidden: its folded position
        // does not depend on whether it shows.
        expectAt(button("map"), Vec2(0.f, -f));
        // With a step of 102 the promotion sits 122 points below the menu on the map and 224
        // points below it on a stage, because there the map button takes the first step.
        expectAt(buttons()->getMoreGamesBtn(), menuOrigin() - Vec2(0.f, f * c.promoSteps + 20.f));
    }
}

TEST_F(ButtonLayerTest, CornersKeepClearOfTheCutOut) {
    struct Case {
        float w, h, top;
    };
    // The cases cover scale 1, a tall phone where the width decides (1080 / 768 = 1.40625), a
    // square where the height decides (min(1.333, 1) = 1), and a cut-out that is not a whole
    // number.
    const Case cases[] = {{768, 1024, 0}, {1080, 2400, 80}, {1024, 1024, 0}, {1080, 2400, 37.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " cut-out " << c.top);
        // SetUp has already opened the design window, so each case starts over with its own. The
        // layer and its buttons are looked up again below and never kept from one case to the
        // next.
        resetAllForTests();
        open(c.w, c.h, c.top);
        const float s = std::min(c.w / 768.f, c.h / 1024.f);
        // The fraction is cut off, not rounded: 37.6 becomes 37, which puts the menu at 2400 - 37
        // - 56 * 1.40625 = 2284.25.
        const float t = static_cast<float>(static_cast<int>(c.top));  // whole points
        const float half = 46.f + 10.f;                                // half the 92-point button, plus the margin
        const Vec2 menu = menuOrigin();
        EXPECT_NEAR(menu.x, half * s, 0.01f);
        EXPECT_NEAR(menu.y, c.h - t - half * s, 0.01f);
        // The next button hangs in a menu of its own, so it is compared through where() and not by
        // its local position. It mirrors the main menu in the right corner: 1080 - 78.75 = 1001.25
        // on the phone.
        Node* next = buttons()->getChildByName("next_menu")->getChildByName("next");
        EXPECT_NEAR(where(next).x, c.w - half * s, 0.01f);
        EXPECT_NEAR(where(next).y, c.h - t - half * s, 0.01f);
        EXPECT_NEAR(buttons()->getStep(), (92.f + 10.f) * s, 0.01f);
    }
}

TEST_F(ButtonLayerTest, HiddenOnTheOpeningPagesAndTouchesPassThrough) {
    for (CURRENTSCENE scene : {SCENE_LOGO, SCENE_HOME, SCENE_SELECTROLE}) {
        SCOPED_TRACE(static_cast<int>(scene));
        // goTo would not do here, since its half second would let the fold end before the tap.
        TikoScreenManager::getInstance()->changeScene(scene, false);
        auto* page = dynamic_cast<ProbePage*>(TikoMainLayer::getInstance()->getUINode());
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(buttons()->isVisible());
        tap(where(button("set_on")));  // right after the change, while the close button still turns away
        // One means the tap aimed at the hidden settings button went through to the page below.
        EXPECT_EQ(page->began, 1);
    }
}

TEST_F(ButtonLayerTest, UnfoldSpreadsTheButtons) {
    goTo(SCENE_MASK);
    EXPECT_EQ(played("click_btn.mp3"), 0);  // nothing clicks before a tap
    // The positions that follow, with a step of 102: home 102 to the right, the music pair 102
    // down, common 204, map 306, and the promotion 4 * 102 + 20 = 428 below the menu.
    tapNode(button("set_on"));
    EXPECT_EQ(played("click_btn.mp3"), 1);
    advance(0.5f);
    const float f = buttons()->getStep();
    EXPECT_FALSE(button("set_on")->isVisible());
    EXPECT_TRUE(shown(button("set_off")));
    EXPECT_TRUE(buttons()->isUnfolded());
    expectAt(button("home"), Vec2(f, 0.f));
    // Both music buttons rest on the same spot and one of them shows at a time, so switching the
    // sound swaps them without moving anything.
    expectAt(button("music_on"), Vec2(0.f, -f));
    expectAt(button("music_off"), Vec2(0.f, -f));
    expectAt(button("common"), Vec2(0.f, -2.f * f));
    expectAt(button("map"), Vec2(0.f, -3.f * f));
    expectAt(buttons()->getMoreGamesBtn(), menuOrigin() - Vec2(0.f, 4.f * f + 20.f));
    EXPECT_TRUE(shown(button("home")));
    EXPECT_TRUE(shown(button("music_on")));  // sound is on
    EXPECT_FALSE(button("music_off")->isVisible());
    EXPECT_TRUE(shown(button("common")));

    // On the map the map button stays hidden and the promotion takes its place.
    goTo(SCENE_MAP);
    tapNode(button("set_on"));
    advance(0.5f);
    EXPECT_FALSE(button("map")->isVisible());
    expectAt(buttons()->getMoreGamesBtn(), menuOrigin() - Vec2(0.f, 3.f * f + 20.f));
}

TEST_F(ButtonLayerTest, TapBesideTheOpenMenuFoldsItAndReachesNothing) {
    goTo(SCENE_MASK);
    auto* page = dynamic_cast<ProbePage*>(TikoMainLayer::getInstance()->getUINode());
    ASSERT_NE(page, nullptr);
    tapNode(button("set_on"));
    advance(0.5f);
    // Opening the menu has already clicked once, so the silence of the fold is measured against
    // this count and not against zero.
    const int clicks = played("click_btn.mp3");
    // The point is clear of every button: the menu column runs down at x = 56 and the next button
    // is centred at (712, 968).
    tap(Vec2(500.f, 400.f));
    // The tap that closes the menu is used up by it, so closing never sets off something on the
    // page as well.
    EXPECT_EQ(page->began, 0);
    EXPECT_EQ(played("click_btn.mp3"), clicks);  // folding by itself is silent
    advance(0.5f);
    EXPECT_FALSE(buttons()->isUnfolded());
    EXPECT_FALSE(button("home")->isVisible());
    // Folded, the page gets its touches again.
    tap(Vec2(500.f, 400.f));
    EXPECT_EQ(page->began, 1);
}

TEST_F(ButtonLayerTest, FoldInterruptingTheUnfoldEndsFolded) {
    goTo(SCENE_MASK);
    const float f = buttons()->getStep();
    tapNode(button("set_on"));
    advance(0.32f);  // the close button has just appeared; the others are still flying out
    // Without this the test could pass by folding a menu that never opened.
    ASSERT_TRUE(buttons()->isUnfolded());
    tapNode(button("set_off"));
    advance(0.5f);
    EXPECT_TRUE(shown(button("set_on")));
    EXPECT_FALSE(button("set_off")->isVisible());
    for (const char* name : {"home", "music_on", "music_off", "common"}) {
        EXPECT_FALSE(button(name)->isVisible()) << name;
        // The hidden buttons must be back at the menu's origin as well. A flight left running when
        // the fold began could otherwise drop them somewhere along the way, where the next unfold
        // would start from.
        expectAt(button(name), Vec2(0.f, 0.f));
    }
    expectAt(button("map"), Vec2(0.f, -f));
    expectAt(buttons()->getMoreGamesBtn(), menuOrigin() - Vec2(0.f, 2.f * f + 20.f));
}

TEST_F(ButtonLayerTest, MusicSwitchIsStoredAndShowsTheOtherButton) {
    goTo(SCENE_MASK);
    tapNode(button("set_on"));
    advance(0.5f);
    tapNode(button("music_on"));
    EXPECT_FALSE(TikoSoundManager::getInstance()->getSoundFlag());
    // The second argument is the opposite of the expected value, so a key that was never written
    // fails the check instead of passing it.
    EXPECT_FALSE(storedBool("sound_flag", true));
    EXPECT_FALSE(button("music_on")->isVisible());
    EXPECT_TRUE(shown(button("music_off")));
    // Gives the squash time to end, so that the scale compared next is the resting one.
    advance(0.4f);
    EXPECT_NEAR(button("music_off")->getScaleX(), button("music_on")->getScaleX(), 1e-4f);  // squashed and back

    tapNode(button("music_off"));
    EXPECT_TRUE(TikoSoundManager::getInstance()->getSoundFlag());
    EXPECT_TRUE(storedBool("sound_flag", false));
    EXPECT_TRUE(shown(button("music_on")));
    EXPECT_FALSE(button("music_off")->isVisible());
}

TEST_F(ButtonLayerTest, SoundOffAtStartShowsTheMusicOffButton) {
    // The order matters: the flag must be in the store before onReadLocal runs, and the window is
    // opened after that, so the buttons meet a sound that is already off.
    KeyValueStore::getInstance().setBool("sound_flag", false);
    restart();
    TikoLocalManager::getInstance()->onReadLocal();
    open(768, 1024);
    goTo(SCENE_MASK);
    tapNode(button("set_on"));
    advance(0.5f);
    EXPECT_TRUE(shown(button("music_off")));
    EXPECT_FALSE(button("music_on")->isVisible());
    EXPECT_EQ(played("click_btn.mp3"), 0);  // everything is silent with the sound off
}

TEST_F(ButtonLayerTest, PageButtonsChangeTheScene) {
    struct Case {
        CURRENTSCENE from;
        const char* button;
        bool unfold;
        CURRENTSCENE to;
    };
    const Case cases[] = {{SCENE_MASK, "home", true, SCENE_HOME},
                          {SCENE_MASK, "map", false, SCENE_MAP},
                          {SCENE_MAKEHAIR, "next", false, SCENE_SHOW},
                          {SCENE_MASK, "next", false, SCENE_MAP},
                          {SCENE_SHOW, "next", false, SCENE_MAP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        // The previous case ended on another page, so each one first goes to its own starting
        // scene.
        goTo(c.from);
        if (c.unfold) {
            tapNode(button("set_on"));
            advance(0.5f);
        }
        // button() searches the main menu only, and the next button belongs to next_menu, so it
        // needs a lookup of its own.
        Node* target = std::string(c.button) == "next"
                           ? buttons()->getChildByName("next_menu")->getChildByName("next")
                           : button(c.button);
        // Taken after the unfolding, whose tap clicks too; the difference of one then belongs to
        // the page button alone.
        const int clicks = played("click_btn.mp3");
        tapNode(target);
        // The current scene is compared before any time is advanced: it changes with the tap, not
        // when the cover has gone.
        EXPECT_EQ(TikoScreenManager::getInstance()->getCurrentScene(), c.to);
        EXPECT_EQ(played("click_btn.mp3"), clicks + 1);
        advance(3.f);  // the loading cover has come and gone
        EXPECT_FALSE(buttons()->isUnfolded());
        EXPECT_FALSE(button("home")->isVisible());
    }
}

TEST_F(ButtonLayerTest, CommonButtonAsksTheHost) {
    goTo(SCENE_MASK);
    tapNode(button("set_on"));
    advance(0.5f);
    tapNode(button("common"));
    // The second tap shows that the first neither closed the menu nor disabled the button.
    tapNode(button("common"));
    EXPECT_EQ(hostCalls("showCommon"), 2);
    EXPECT_TRUE(buttons()->isUnfolded());  // the menu stays open
}

TEST_F(ButtonLayerTest, InterstitialThrottleAcrossPageChanges) {
    struct Request {
        float at;  // seconds since the first request
        bool allowed;
    };
    // 10 s after each allowed request the next one may go; a page change on the way changes nothing.
    const Request requests[] = {{0.f, true}, {5.f, false}, {9.9f, false}, {10.1f, true}, {11.f, false}, {20.2f, true}};
    float now = 0.f;
    for (const Request& r : requests) {
        SCOPED_TRACE(r.at);
        // The table holds times from the start, so only the difference is advanced: from 5 to 9.9
        // that is 4.9 s.
        advance(r.at - now);
        now = r.at;
        // This is more than a query: an answer of true starts the next 10 s, so it is called once
        // per request. The refusals at 5 and 9.9 do not restart the wait, or 10.1 would be
        // refused. The wait begun at 10.1 ends at 20.1, just before the last request.
        EXPECT_EQ(buttons()->getCanBeShowFull(), r.allowed);
        TikoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
    }
}

TEST_F(ButtonLayerTest, BannerPauseOutlivesPageChanges) {
    TikoData::getInstance()->setBannerClose(true);
    // The flag is set by hand first; this call starts the two-minute countdown that clears it.
    buttons()->setBannerClose();
    for (int i = 0; i < 4; ++i) {
        TikoScreenManager::getInstance()->changeScene(i % 2 ? SCENE_MASK : SCENE_MAP, true);
        // Four rounds of 29 s give 116 s, and the 4.1 s after the loop lead to 120.1 s, just past
        // the end of the pause. Each round is also long enough for the loading cover to finish.
        advance(29.f);
    }
    EXPECT_TRUE(TikoData::getInstance()->getBannerClose());  // 116 s
    advance(4.1f);
    EXPECT_FALSE(TikoData::getInstance()->getBannerClose());
}

}  // namespace
