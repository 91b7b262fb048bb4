// The consent page and the home page's policy button: the panel in the
// middle of every window, the four buttons, touches that reach nothing
// behind, the back key ignored, the consent stored on the touch itself and
// the restart after it; the policy button's press, slide-off and variants.
#include "UiFixture.h"

#include <filesystem>
#include <fstream>

#include "core/TikoButtonLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "engine/platform/FileUtils.h"
#include "privacy/YinSiView.h"
#include "privacy/YinSiZhengCeShuPingView.h"
#include "state/TikoLocalManager.h"

using namespace engine;

namespace {

// GoogleTest makes a new fixture object for each test, so probe starts null and is set by
// openConsent. A test must call that before it reads probe->began.
class PrivacyTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The builder ignores which scene is asked for and hands back a ProbePage, so a scene
        // change can be followed without building the real page.
        TikoSceneTable::setTestBuilder([](CURRENTSCENE) { return ProbePage::create(); });
    }
    // As start-up does without stored consent: a page underneath (to see what
    // leaks through), then the consent page.
    YinSiView* openConsent(float w = 768, float h = 1024) {
        open(w, h);
        probe = ProbePage::create();
        TikoMainLayer::getInstance()->addChild(probe, -1);
        YinSiView* view = YinSiView::create();
        TikoMainLayer::getInstance()->addUINode(view);
        return view;
    }
    // A null name gives the node di itself, any other name is looked up among its children. The
    // view must have its layout loaded, since di is used without a check.
    static Node* panel(YinSiView* view, const char* name) {
        Node* di = view->getUINode()->getChildByName("di");
        return name ? di->getChildByName(name) : di;
    }
    ProbePage* probe = nullptr;
};

TEST_F(PrivacyTest, PanelStandsInTheMiddleOfEveryWindow) {
    // Under a fit of min(width / 768, height / 1024), the first window is bound equally both ways,
    // the second by its width (1.41 against 2.34) and the third by its height (1 against 1.33).
    const Size windows[] = {{768, 1024}, {1080, 2400}, {1024, 1024}};
    for (const Size& win : windows) {
        SCOPED_TRACE(std::to_string(win.width) + "x" + std::to_string(win.height));
        // SetUp runs once for the test, not once for each pass of the loop, so the state is reset
        // by hand before the next window opens.
        resetAllForTests();
        YinSiView* view = openConsent(win.width, win.height);
        const Vec2 centre = where(panel(view, nullptr));
        EXPECT_NEAR(centre.x, win.width / 2.f, 0.5f);
        EXPECT_NEAR(centre.y, win.height / 2.f, 0.5f);
        EXPECT_TRUE(view->getReady());
        EXPECT_FALSE(TikoButtonLayer::getInstance()->isVisible());
        // Every button lies inside the window.
        for (const char* name : {"agree", "disagree", "yinsi_lianjie", "yinsi_ertong_lianjie"}) {
            // One point of each button is compared here, not its whole box.
            const Vec2 p = where(panel(view, name));
            EXPECT_GT(p.x, 0.f) << name;
            EXPECT_LT(p.x, win.width) << name;
            EXPECT_GT(p.y, 0.f) << name;
            EXPECT_LT(p.y, win.height) << name;
        }
        Node* permission = view->getUINode()->getChildByName("quanxian_root");
        ASSERT_NE(permission, nullptr);
        EXPECT_FALSE(permission->isVisible());
        EXPECT_FALSE(permission->getChildByName("btn_agree")->isVisible());
        // This holds while the parent is hidden, so isVisible reports a node's own flag and not
        // whether the player can see it.
        EXPECT_TRUE(permission->getChildByName("btn_disagree")->isVisible());
    }
}

TEST_F(PrivacyTest, LinksAskTheHostEachTimeAndChangeNothing) {
    YinSiView* view = openConsent();
    // Three rounds of both links must give exactly three calls of each kind; a link that worked
    // just once would stop at one.
    for (int i = 0; i < 3; ++i) {
        tapNode(panel(view, "yinsi_lianjie"));
        tapNode(panel(view, "yinsi_ertong_lianjie"));
    }
    EXPECT_EQ(hostCalls("onYinSiZhengCe"), 3);
    EXPECT_EQ(hostCalls("onYinSiZhengCeErTong"), 3);
    EXPECT_FALSE(storedBool("yinsi_agree", false));
    EXPECT_EQ(TikoMainLayer::getInstance()->getUINode(), view);
    EXPECT_TRUE(shown(panel(view, nullptr)));
}

TEST_F(PrivacyTest, TouchesBesideTheButtonsAndTheBackKeyDoNothing) {
    YinSiView* view = openConsent();
    tap(Vec2(5.f, 5.f));
    tap(where(panel(view, "biaoti")));
    tap(where(panel(view, "neirong")));
    back();
    back();
    // A second of frames gives a dialog or scene change that starts late the time to appear before
    // the checks.
    advance(1.f);
    EXPECT_EQ(probe->began, 0);
    // An empty call list is stricter than counting one name: it also fails when a touch sets off
    // some other host call.
    EXPECT_TRUE(TikoSDKManager::testCalls().empty());
    EXPECT_EQ(TikoScreenManager::getInstance()->getCurrentScene(), SCENE_NONE);
    EXPECT_EQ(scene->getChildByName("tuichu_view"), nullptr);
    EXPECT_EQ(TikoMainLayer::getInstance()->getUINode(), view);
    EXPECT_FALSE(storedBool("yinsi_agree", false));
}

TEST_F(PrivacyTest, DisagreeHandsOverToTheHostsExit) {
    YinSiView* view = openConsent();
    tapNode(panel(view, "disagree"));
    EXPECT_EQ(hostCalls("onExit"), 1);
    EXPECT_FALSE(storedBool("yinsi_agree", false));
    EXPECT_FALSE(storedBool("isAuthority", false));
}

TEST_F(PrivacyTest, AgreeIsStoredAtOnceThenTheLogoFollows) {
    YinSiView* view = openConsent();
    // Pressing and lifting are kept apart here, because the checks that follow must see what the
    // press alone has done.
    down(where(panel(view, "agree")));
    // Stored on the touch itself, before the finger lifts or a frame passes.
    EXPECT_TRUE(storedBool("yinsi_agree", false));
    EXPECT_TRUE(storedBool("isAuthority", false));
    EXPECT_FALSE(panel(view, nullptr)->isVisible());
    up(where(panel(view, "agree")));
    advance(0.5f);
    EXPECT_EQ(TikoScreenManager::getInstance()->getCurrentScene(), SCENE_LOGO);
    EXPECT_NE(TikoMainLayer::getInstance()->getUINode(), nullptr);
    // The children are searched by type rather than compared with view, whose page may already
    // have been destroyed by the scene change.
    for (Node* child : TikoMainLayer::getInstance()->getChildren())
        EXPECT_EQ(dynamic_cast<YinSiView*>(child), nullptr);  // the consent page has gone with the old page
    EXPECT_FALSE(TikoButtonLayer::getInstance()->isVisible());

    // A new launch on the same data has the consent.
    restart();
    // The flag is read through the manager this time, which shows that start-up picks up the
    // stored value and not just that it was written.
    EXPECT_TRUE(TikoLocalManager::getInstance()->getYinSiAgree());
}

// --- The policy button ------------------------------------------------------------

class PolicyButtonTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        open(768, 1024);
    }
    // Adding the strip is left to each test and not done in SetUp, so that a test can first change
    // the search path or put a page underneath.
    YinSiZhengCeShuPingView* addStrip() {
        YinSiZhengCeShuPingView* strip = YinSiZhengCeShuPingView::create();
        TikoMainLayer::getInstance()->addUINode(strip);
        advance(0.6f);  // the view's sound throttle has run in
        return strip;
    }
    static Node* variants(YinSiZhengCeShuPingView* strip) { return strip->getUINode()->getChildByName("yinsizhengce"); }
    // Gives the first child whose own visible flag is set, or null when there is none; the test
    // with tags 2 and 3 relies on that null.
    static Node* shownVariant(YinSiZhengCeShuPingView* strip) {
        for (Node* v : variants(strip)->getChildren())
            if (v->isVisible()) return v;
        return nullptr;
    }
};

TEST_F(PolicyButtonTest, OnlyTagOneShowsAndATapOpensThePolicy) {
    YinSiZhengCeShuPingView* strip = addStrip();
    int visible = 0;
    for (Node* v : variants(strip)->getChildren()) {
        EXPECT_EQ(v->isVisible(), v->getTag() == 1) << v->getName();
        // Each visible variant adds one. The sum is needed as well as the check by tag, which
        // would pass for a layout with no tag 1 where nothing shows.
        visible += v->isVisible();
    }
    EXPECT_EQ(visible, 1);
    tapNode(shownVariant(strip));
    EXPECT_EQ(hostCalls("onYinSiZhengCe"), 1);
    EXPECT_EQ(played("doudou.mp3"), 1);
}

TEST_F(PolicyButtonTest, SlidingOffBeforeLiftingDoesNothing) {
    YinSiZhengCeShuPingView* strip = addStrip();
    ProbePage* below = ProbePage::create();
    TikoMainLayer::getInstance()->addChild(below, -1);
    const Vec2 p = where(shownVariant(strip));
    down(p);
    // The finger leaves the button while still down and lifts 300 points above the press, so the
    // press and the lift fall on different places.
    move(Vec2(p.x, p.y + 300.f));
    up(Vec2(p.x, p.y + 300.f));
    EXPECT_EQ(hostCalls("onYinSiZhengCe"), 0);
    EXPECT_EQ(below->began, 0);  // the press was the button's
}

TEST_F(PolicyButtonTest, LayoutWithoutTagOneShowsNothingAndClaimsNothing) {
    // A layout of the same name earlier on the search path, whose variants are tags 2 and 3.
    const std::string dir = dataDir + "/override";
    std::filesystem::create_directories(dir + "/yinsizhengce");
    // The stream is a temporary, closed at the end of this statement, so the whole layout is on
    // disk before the view is created. The text is JSON although the name ends in csb.
    std::ofstream(dir + "/yinsizhengce/yinsizhengce_shuping.csb") << R"({"version": 1, "size": [680, 1024],
      "children": [{"name": "yinsizhengce", "position": [340, 42], "children": [
        {"type": "sprite", "tag": 2, "picture": "yinsizhengce/yinsizhengce_btn.png"},
        {"type": "sprite", "tag": 3, "picture": "yinsizhengce/yinsizhengce_btn_en.png"}]}]})";
    std::vector<std::string> paths = FileUtils::getInstance().getSearchPaths();
    // Going in at the front makes this folder win for the layout, while the older paths stay to
    // supply the pictures it names, which the folder does not hold.
    paths.insert(paths.begin(), dir);
    FileUtils::getInstance().setSearchPaths(paths);

    ProbePage* below = ProbePage::create();
    TikoMainLayer::getInstance()->addChild(below, -1);
    // The strip has to be created after the search path is changed, or it would load the usual
    // layout.
    YinSiZhengCeShuPingView* strip = addStrip();
    EXPECT_EQ(shownVariant(strip), nullptr);
    for (Node* v : variants(strip)->getChildren()) tapNode(v);
    // Two hidden variants are tapped and both touches reach the page below, where a press on a
    // shown variant leaves this count at 0.
    EXPECT_EQ(below->began, 2);
    EXPECT_EQ(hostCalls("onYinSiZhengCe"), 0);
}

}  // namespace
