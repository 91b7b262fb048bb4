// The screen manager: scales on the windows the game meets, and page changes
// with and without the loading cover, frame by frame at 1/60 s.
#include "GameFixture.h"

#include <map>

#include "core/LoadingView.h"
#include "core/TikoBaseView.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "core/TikoUiLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/Touch.h"
#include "state/TikoData.h"

namespace {

using engine::Node;

// A page that claims every touch and counts them.
class CountingPage : public TikoBaseView {
public:
    static CountingPage* create() { return finishCreate(new CountingPage()); }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// Replaces the game's pages with CountingPages named after the scene number, so a test finds the
// home page as "page2", the role choice as "page3" and the map as "page4". The map called built
// tells how often each scene was really built, which shows builds that were cancelled or done
// twice.
class ScreenManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        buildRunningScene();
        // The builder captures this fixture to count into built, so it must not be called once the
        // fixture is gone.
        TikoSceneTable::setTestBuilder([this](CURRENTSCENE s) -> Node* {
            ++built[s];
            CountingPage* page = CountingPage::create();
            page->setName("page" + std::to_string(static_cast<int>(s)));
            return page;
        });
    }
    static TikoScreenManager* screen() { return TikoScreenManager::getInstance(); }
    static Node* mainChild(const std::string& name) { return TikoMainLayer::getInstance()->getChildByName(name); }
    // Finds the loading cover by its type among the effect layer's children and returns null when
    // there is none, which is how the tests see that it has gone.
    static LoadingView* cover() {
        for (Node* child : TikoEffectLayer::getInstance()->getChildren())
            if (auto* view = dynamic_cast<LoadingView*>(child)) return view;
        return nullptr;
    }
    // The checks on the tune run only where music can be played; elsewhere the tests skip them and
    // still check the rest.
    static bool hasMusic() { return canPlayMusic(); }
    static std::string tune() { return engine::AudioEngine::getInstance().getCurrentMusicFile(); }
    // Either of the two files counts, so the tests do not depend on which one was picked.
    static bool isBackgroundTune(const std::string& file) {
        return file == "sound/bg1.mp3" || file == "sound/bg2.mp3";
    }

    std::map<int, int> built;
};

TEST_F(ScreenManagerTest, ScalesFollowTheWindow) {
    struct Case {
        float winW, winH, w, h, big, small;
    };
    // The big scale is the larger of the two ratios and covers the window; the small one is the
    // smaller and fits inside it. For 1080 x 2400 the ratios are 1.40625 and 2.34375. The last two
    // rows use other canvases, so a fixed 768 x 1024 would fail.
    const Case cases[] = {
        {768, 1024, 768, 1024, 1.f, 1.f},
        {768, 1366, 768, 1024, 1366.f / 1024.f, 1.f},
        {1080, 2400, 768, 1024, 2400.f / 1024.f, 1080.f / 768.f},
        {1024, 1024, 768, 1024, 1024.f / 768.f, 1.f},
        {768, 1024, 680, 1024, 768.f / 680.f, 1.f},
        {768, 1024, 643, 571, 1024.f / 571.f, 768.f / 643.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.winW) + "x" + std::to_string(c.winH) + " for " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        director()->setWinSize(engine::Size(c.winW, c.winH));
        EXPECT_FLOAT_EQ(screen()->getScreenBigScale(c.w, c.h), c.big);
        EXPECT_FLOAT_EQ(screen()->getScreenSmallScale(c.w, c.h), c.small);
        EXPECT_FLOAT_EQ(screen()->getScreenFullScaleX(c.w), c.winW / c.w);
        EXPECT_FLOAT_EQ(screen()->getScreenFullScaleY(c.h), c.winH / c.h);
        EXPECT_FLOAT_EQ(screen()->getScreenBigScale680_1024(), screen()->getScreenBigScale(680, 1024));
        EXPECT_FLOAT_EQ(screen()->getScreenSmallScale680_1024(), screen()->getScreenSmallScale(680, 1024));
        EXPECT_FLOAT_EQ(screen()->getScreenFullScaleX680_1024(), c.winW / 680.f);
        EXPECT_FLOAT_EQ(screen()->getScreenFullScaleY680_1024(), c.winH / 1024.f);
    }
}

TEST_F(ScreenManagerTest, NodeScaleMultipliesEveryAncestor) {
    Node* top = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    scene->addChild(top);
    top->addChild(middle);
    middle->addChild(leaf);
    top->setScale(1.5f);
    middle->setScale(2.f);
    // The leaf is scaled differently on each axis so that mixing them up would show: 1.5 * 2 * 0.5
    // = 1.5 across and 1.5 * 2 * 3 = 9 upwards. The node's own scale counts as well.
    leaf->setScale(0.5f, 3.f);
    EXPECT_FLOAT_EQ(screen()->getScreenNodeScaleX(leaf), 1.5f);
    EXPECT_FLOAT_EQ(screen()->getScreenNodeScaleY(leaf), 9.f);
}

TEST_F(ScreenManagerTest, NodeVisibleLooksOnlyAtAncestors) {
    Node* parent = Node::create();
    Node* leaf = Node::create();
    scene->addChild(parent);
    parent->addChild(leaf);
    leaf->setVisible(false);
    EXPECT_TRUE(screen()->getScreenNodeVisible(leaf));  // the node itself is not looked at
    leaf->setVisible(true);
    scene->setVisible(false);
    EXPECT_FALSE(screen()->getScreenNodeVisible(leaf));  // a hidden root hides everything
    scene->setVisible(true);
    parent->setVisible(false);
    EXPECT_FALSE(screen()->getScreenNodeVisible(leaf));
    // The parent is hidden itself, but its own flag does not count and everything above it shows.
    EXPECT_TRUE(screen()->getScreenNodeVisible(parent));
}

TEST_F(ScreenManagerTest, WashStageIsFollowedByOneInterstitialRequest) {
    for (CURRENTSCENE other : {SCENE_LOGO, SCENE_HOME, SCENE_SELECTROLE, SCENE_MAP, SCENE_MAKEHAIR, SCENE_SHOW}) {
        screen()->changeScene(other, false);
        // One second is twice the delay after which the wash stage makes its request, so a request
        // from one of these scenes would be seen.
        advance(1.f);
        EXPECT_EQ(hostCalls("showInterstial"), 0) << "after entering scene " << other;
    }
    screen()->changeScene(SCENE_MASK, false);
    // 29 frames are 0.483 s and 31 are 0.517 s, which puts the request at half a second after the
    // change.
    frames(29);
    EXPECT_EQ(hostCalls("showInterstial"), 0);
    frames(2);
    EXPECT_EQ(hostCalls("showInterstial"), 1);
    advance(3.f);
    EXPECT_EQ(hostCalls("showInterstial"), 1);
    EXPECT_EQ(screen()->getCurrentScene(), SCENE_MASK);
    EXPECT_EQ(built[SCENE_MASK], 1);
}

TEST_F(ScreenManagerTest, WithoutCoverThePageIsBuiltAtOnceAndPopUpsStay) {
    screen()->changeScene(SCENE_SELECTROLE, false);
    Node* popUp = Node::create();
    TikoUiLayer::getInstance()->addChild(popUp);
    TikoEffectLayer::getInstance()->addParticle("xiaoxing.plist", engine::Vec2(10, 10));

    screen()->changeScene(SCENE_MAP, false);
    // No frame has passed since the change: without the cover the old page is gone and the new one
    // stands as soon as the call returns.
    EXPECT_EQ(mainChild("page3"), nullptr);
    EXPECT_NE(mainChild("page4"), nullptr);
    EXPECT_EQ(TikoMainLayer::getInstance()->getUINode(), mainChild("page4"));
    EXPECT_EQ(popUp->getParent(), TikoUiLayer::getInstance());  // the UI layer is left alone
    // The effect layer is cleared even without the cover, unlike the UI layer.
    EXPECT_EQ(TikoEffectLayer::getInstance()->getChildByName("xiaoxing.plist"), nullptr);
    EXPECT_EQ(cover(), nullptr);
    if (hasMusic()) {
        EXPECT_TRUE(isBackgroundTune(tune())) << tune();
    }
}

TEST_F(ScreenManagerTest, CoverTimings) {
    screen()->changeScene(SCENE_HOME, false);
    Node* popUp = Node::create();
    TikoUiLayer::getInstance()->addChild(popUp);
    // Kept alive by the test, because its parent is read after the UI layer has let go of it. The
    // release at the end pairs with this.
    popUp->retain();

    screen()->changeScene(SCENE_SELECTROLE, true);
    ASSERT_NE(cover(), nullptr);
    EXPECT_EQ(cover()->getLocalZOrder(), TikoScreenManager::kLoadingZ);
    // Each step is checked just before and just after it is due. Frame 17 is 0.283 s and frame 19
    // is 0.317 s, so the old page must go at 0.3 s.
    frames(17);  // under 0.3 s: the old page still shows under the cover
    EXPECT_NE(mainChild("page2"), nullptr);
    EXPECT_EQ(popUp->getParent(), TikoUiLayer::getInstance());
    frames(2);
    EXPECT_EQ(mainChild("page2"), nullptr);
    EXPECT_EQ(popUp->getParent(), nullptr);  // with the cover the UI layer is cleared too
    // The subtraction keeps the frame numbers counted from the change: 53 frames are 0.883 s, and
    // the next two reach 0.917 s, by which time the page must be built.
    frames(53 - 19);  // under 0.9 s: nothing built yet
    EXPECT_EQ(mainChild("page3"), nullptr);
    EXPECT_EQ(built[SCENE_SELECTROLE], 0);
    frames(2);
    EXPECT_NE(mainChild("page3"), nullptr);
    if (hasMusic()) {
        EXPECT_TRUE(isBackgroundTune(tune())) << tune();
    }
    // Frame 65 is 1.083 s and frame 67 is 1.117 s, so the dissolve has to begin between them.
    frames(65 - 55);  // under 1.1 s: the cover is whole
    ASSERT_NE(cover(), nullptr);
    EXPECT_FALSE(cover()->isGridActive());
    frames(2);
    ASSERT_NE(cover(), nullptr);
    EXPECT_GT(cover()->getTileFadeProgress(), 0.f);  // dissolving
    // Frame 155 is 2.583 s; two frames later, at 2.617 s, the cover must have removed itself.
    frames(155 - 67);  // under 2.6 s: still there
    EXPECT_NE(cover(), nullptr);
    frames(2);
    EXPECT_EQ(cover(), nullptr);
    EXPECT_EQ(built[SCENE_SELECTROLE], 1);
    popUp->release();
}

TEST_F(ScreenManagerTest, CoverSwallowsTouchesMeantForThePage) {
    screen()->changeScene(SCENE_HOME, false);
    auto* page = static_cast<CountingPage*>(mainChild("page2"));
    ASSERT_NE(page, nullptr);
    // The page is given the window's size so that the first tap lands on it and proves that it can
    // be touched at all.
    page->setContentSize(engine::Size(768, 1024));
    tap(engine::Vec2(100, 100));
    EXPECT_EQ(page->touches, 1);
    // The change will drop the page, and its count is read afterwards, so the test holds on to it
    // until then.
    page->retain();
    screen()->changeScene(SCENE_SELECTROLE, true);
    // Five frames are 0.083 s, well before the old page is cleared at 0.3 s. It is still there, so
    // only the cover can have kept the tap from it.
    frames(5);
    tap(engine::Vec2(100, 100));
    EXPECT_EQ(page->touches, 1);
    page->release();
}

TEST_F(ScreenManagerTest, ANewChangeUnderTheCoverCancelsTheFirst) {
    screen()->changeScene(SCENE_SELECTROLE, true);
    // Half a second lies between clearing the old page and building the new one at 0.9 s. The
    // first change still has its build ahead, and the second must cancel it, or two pages would be
    // built.
    frames(30);
    screen()->changeScene(SCENE_MAP, true);
    advance(3.f);
    EXPECT_EQ(built[SCENE_SELECTROLE], 0);
    EXPECT_EQ(built[SCENE_MAP], 1);
    EXPECT_EQ(TikoMainLayer::getInstance()->getChildrenCount(), 1u);
    EXPECT_EQ(cover(), nullptr);
}

TEST_F(ScreenManagerTest, LogoPlaysNoMusic) {
    screen()->changeScene(SCENE_LOGO, false);
    EXPECT_EQ(tune(), "");
    EXPECT_EQ(built[SCENE_LOGO], 1);
    EXPECT_EQ(hostCalls("showBanner"), 0);
    // The logo hides the banner on entry and never asks for one.
    EXPECT_EQ(hostCalls("hideBanner"), 1);
}

TEST_F(ScreenManagerTest, HostInitialisationOnlyOnTheFirstHomeArrival) {
    for (int i = 0; i < 3; ++i) {
        // The second arrival uses the loading cover and the other two do not, so the single host
        // initialisation holds for both ways in. The banner, by contrast, is asked for each time.
        screen()->changeScene(SCENE_HOME, i % 2 == 1);
        advance(3.f);
    }
    EXPECT_EQ(hostCalls("onAllInit"), 1);
    EXPECT_EQ(hostCalls("showBanner"), 3);
    EXPECT_TRUE(TikoData::getInstance()->getFirstHome());
    EXPECT_NE(TikoEffectLayer::getInstance()->getChildByName("screen_star"), nullptr);
    screen()->changeScene(SCENE_MAP, false);  // the stars go with the effect layer's children
    EXPECT_EQ(TikoEffectLayer::getInstance()->getChildByName("screen_star"), nullptr);
}

TEST_F(ScreenManagerTest, UnknownSceneClearsAndPlaysButBuildsNothing) {
    screen()->changeScene(SCENE_MAP, false);
    screen()->changeScene(static_cast<CURRENTSCENE>(9), false);
    EXPECT_EQ(screen()->getCurrentScene(), 9);
    EXPECT_EQ(TikoMainLayer::getInstance()->getChildrenCount(), 0u);
    // count() is used because built[9] would add the entry that must be missing.
    EXPECT_EQ(built.count(9), 0u);
    frames(1);
    EXPECT_EQ(TikoMainLayer::getInstance()->getUINode(), nullptr);  // the old page is gone, not dangling
    if (hasMusic()) {
        EXPECT_TRUE(isBackgroundTune(tune())) << tune();
    }
}

TEST_F(ScreenManagerTest, ButtonLayerFollowsTheScene) {
    struct Case {
        CURRENTSCENE scene;
        // The next button's own flag is compared apart from the layer's: on the opening pages it
        // stays set although the whole layer is hidden.
        bool layer, next;
    };
    const Case cases[] = {{SCENE_LOGO, false, true}, {SCENE_HOME, false, true}, {SCENE_SELECTROLE, false, true},
                          {SCENE_MAP, true, false},  {SCENE_MASK, true, true},  {SCENE_SHOW, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scene));
        screen()->changeScene(c.scene, false);
        EXPECT_EQ(TikoButtonLayer::getInstance()->isVisible(), c.layer);
        EXPECT_EQ(TikoButtonLayer::getInstance()->getNextVisible(), c.next);
    }
}

TEST_F(ScreenManagerTest, EachSceneEntersByItsRules) {
    // Whether entering asks for the banner, whether the scene shows one, and the music; 9 has no row.
    struct Case {
        int scene;
        bool asksBanner, showsBanner, tune;
    };
    const Case cases[] = {{1, false, false, false}, {2, true, false, true}, {3, true, false, true},
                          {4, true, false, true},   {5, true, true, true},  {6, true, true, true},
                          {7, true, true, true},    {9, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The tune of the previous case is stopped first, or it could pass for one started by this
        // scene.
        engine::AudioEngine::getInstance().stopMusic();
        // Calls add up over the cases, and the pop-up at the end of each may add one, so entering
        // is judged by the difference.
        const int banners = hostCalls("showBanner");
        screen()->changeScene(static_cast<CURRENTSCENE>(c.scene), false);
        EXPECT_EQ(hostCalls("showBanner") - banners, c.asksBanner ? 1 : 0);
        EXPECT_EQ(TikoData::getInstance()->getBannerVisible(), c.showsBanner);
        if (hasMusic()) {
            EXPECT_EQ(isBackgroundTune(tune()), c.tune) << tune();
        }
        TikoSDKManager::hideBanner();
        TikoSDKManager::showBanner();  // as a closing pop-up does: only where the scene shows a banner
        EXPECT_EQ(TikoData::getInstance()->getBannerVisible(), c.showsBanner);
    }
}

TEST_F(ScreenManagerTest, TheGamesRowsBuildOnePageEachAndNoOtherScene) {
    // Removes the fixture's builder, so that the pages come from the game's own table.
    TikoSceneTable::setTestBuilder(nullptr);
    int pages = 0;
    // The range takes in SCENE_NONE and one value past the last scene, so scenes without a page
    // are tried as well.
    for (int s = SCENE_NONE; s <= SCENE_SHOW + 1; ++s) {
        const bool hasPage = TikoSceneTable::rowOf(static_cast<CURRENTSCENE>(s)).page != nullptr;
        pages += hasPage;
        screen()->changeScene(static_cast<CURRENTSCENE>(s), false);
        // Every pass must leave just its own page: a scene without one still clears the page
        // before it.
        EXPECT_EQ(TikoMainLayer::getInstance()->getChildrenCount(), hasPage ? 1u : 0u) << s;
    }
    EXPECT_GE(pages, 5);  // logo, home, role choice, map and wash at least
}

}  // namespace
