// The home page through the screen manager and real touches: its layout on
// the window, the breathing girl and swaying title, the start button's three
// animations, what one tap on start does (and a second one does not), the
// anti-addiction badge, and where the badges sit around a cut-out.
#include "PagesFixture.h"

#include <functional>

#include "core/LoadingView.h"
#include "core/PublisherSettings.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "engine/dragonbones/ArmatureNode.h"
#include "engine/render/Label.h"
#include "kits/DragonBonesView.h"
#include "pages/HomeView.h"
#include "promo/AppManager.h"
#include "promo/PromoViewKit.h"

namespace {

using engine::Node;
using engine::Vec2;

class HomeViewTest : public PagesFixture {
protected:
    HomeView* enterHome() {
        TikoScreenManager::getInstance()->changeScene(SCENE_HOME, false);
        home = dynamic_cast<HomeView*>(TikoMainLayer::getInstance()->getUINode());
        clicksBefore = played("click_btn.mp3");
        return home;
    }
    Node* ui(const std::string& name) const { return home->getUINode()->getChildByName(name); }
    DragonBonesView* startView(const std::string& name) const { return dynamic_cast<DragonBonesView*>(ui(name)); }
    static std::string animationOf(DragonBonesView* view) {
        return view && view->getArmatureDisplay() ? view->getArmatureDisplay()->getCurrentAnimation() : "";
    }
    static bool coverIsUp() {
        for (Node* child : TikoEffectLayer::getInstance()->getChildren())
            if (dynamic_cast<LoadingView*>(child)) return true;
        return false;
    }
    static CURRENTSCENE currentScene() { return TikoScreenManager::getInstance()->getCurrentScene(); }
    // Clicks since the page was entered (other layers may click while they are built).
    int clicks() const { return played("click_btn.mp3") - clicksBefore; }

    HomeView* home = nullptr;
    int clicksBefore = 0;
};

TEST_F(HomeViewTest, LayoutsFitTheWindowWithEveryChildThePageUses) {
    setWindow(1080, 2400);
    ASSERT_NE(enterHome(), nullptr);
    Node* bg = home->getUIBgNode();
    Node* page = home->getUINode();
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(bg->getParent(), home);
    EXPECT_EQ(bg->getLocalZOrder(), -2);
    ASSERT_NE(bg->getChildByName("bg"), nullptr);
    EXPECT_NEAR(bg->getScale(), 2400.f / 1024.f, 1e-4);  // covers, centred
    EXPECT_NEAR(bg->getPositionX(), -360.f, 1e-2);
    EXPECT_NEAR(page->getScale(), 1080.f / 768.f, 1e-4);  // fits, on the bottom edge
    EXPECT_EQ(page->getPosition(), Vec2(0, 0));
    for (const char* name : {"start", "ren", "biaoti", "common"}) EXPECT_NE(ui(name), nullptr) << name;
    EXPECT_FALSE(ui("common")->isVisible());
    EXPECT_TRUE(ui("ren")->isVisible());
    EXPECT_TRUE(ui("biaoti")->isVisible());
}

TEST_F(HomeViewTest, StartAreaIsInvisibleButTouchableAndMovedFromTheLayout) {
    ASSERT_NE(enterHome(), nullptr);
    Node* fresh = TikoReaderManager::getNodeFromStudio("kaichang.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL, 768, 1024);
    Node* start = ui("start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getOpacity(), 1);
    EXPECT_EQ(start->getPosition(), fresh->getChildByName("start")->getPosition() + Vec2(80, 50));
    EXPECT_GT(start->getContentSize().width, 100.f);  // a finger-sized area
}

TEST_F(HomeViewTest, GirlBreathesAndTitleSways) {
    ASSERT_NE(enterHome(), nullptr);
    Node* ren = ui("ren");
    Node* title = ui("biaoti");
    const float rest = ren->getScale();
    frames(60);
    EXPECT_NEAR(ren->getScale(), rest * 1.01f, 1e-4);
    frames(60);
    EXPECT_NEAR(ren->getScale(), rest, 1e-4);
    // The sway, in 0.75 s steps: to 10 degrees, to -10, back to 0, a rest; then again.
    // 120 frames have gone; one more lap boundary is at 180.
    frames(60);
    EXPECT_NEAR(title->getRotation(), 0.f, 1e-3);
    const float lap[] = {10.f, -10.f, 0.f, 0.f, 10.f};
    for (float degrees : lap) {
        frames(45);
        EXPECT_NEAR(title->getRotation(), degrees, 1e-3);
    }
}

TEST_F(HomeViewTest, StartButtonPopsInThenLoops) {
    ASSERT_NE(enterHome(), nullptr);
    Node* start = ui("start");
    DragonBonesView* appear = startView("start_appear");
    ASSERT_NE(appear, nullptr);
    EXPECT_EQ(appear->getPosition(), start->getPosition());
    EXPECT_EQ(animationOf(appear), "appear");
    EXPECT_EQ(ui("start_animate"), nullptr);
    frames(74);  // just under 1.25 s
    EXPECT_EQ(ui("start_animate"), nullptr);
    frames(2);
    DragonBonesView* idle = startView("start_animate");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(animationOf(idle), "idle");
    EXPECT_EQ(idle->getPosition(), start->getPosition());
    EXPECT_EQ(ui("start_appear"), nullptr);
    advance(10.f);
    ASSERT_EQ(startView("start_animate"), idle);
    EXPECT_TRUE(idle->getArmatureDisplay()->isPlaying());
}

TEST_F(HomeViewTest, OneTapOnStartBurstsAndOpensTheRoleChoiceASecondLater) {
    ASSERT_NE(enterHome(), nullptr);
    advance(1.5f);
    Node* start = ui("start");
    const Vec2 point = where(start);
    tap(point);
    EXPECT_TRUE(home->getIsClose());
    EXPECT_EQ(clicks(), 1);
    Node* particle = TikoEffectLayer::getInstance()->getChildByName("home_start.plist");
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getPosition(), point);
    EXPECT_EQ(ui("start_animate"), nullptr);
    EXPECT_EQ(animationOf(startView("start_press")), "press");

    frames(30);
    tap(point);  // a second tap while the page closes
    EXPECT_EQ(clicks(), 1);
    int presses = 0;
    for (Node* child : home->getUINode()->getChildren()) presses += child->getName() == "start_press";
    EXPECT_EQ(presses, 1);

    frames(28);  // just under 1 s after the first tap
    EXPECT_EQ(currentScene(), SCENE_HOME);
    frames(3);
    EXPECT_EQ(currentScene(), SCENE_SELECTROLE);
    EXPECT_TRUE(coverIsUp());  // the change goes behind the loading cover
}

TEST_F(HomeViewTest, TapDuringThePopInEndsItWithoutTheLoop) {
    ASSERT_NE(enterHome(), nullptr);
    frames(30);
    tap(where(ui("start")));
    EXPECT_EQ(ui("start_appear"), nullptr);
    frames(50);  // past the moment the loop would have come in
    EXPECT_EQ(ui("start_animate"), nullptr);
    EXPECT_NE(ui("start_press"), nullptr);
}

TEST_F(HomeViewTest, TapsOffTheButtonDoNothing) {
    ASSERT_NE(enterHome(), nullptr);
    advance(1.5f);
    tap(Vec2(340, 420));  // on the girl
    tap(Vec2(120, 600));  // on the shelves
    advance(2.f);
    EXPECT_FALSE(home->getIsClose());
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(currentScene(), SCENE_HOME);
    EXPECT_NE(ui("start_animate"), nullptr);
}

TEST_F(HomeViewTest, BadgeTapOpensTheHostPageEvenOverTheStartButton) {
    ASSERT_NE(enterHome(), nullptr);
    advance(1.5f);
    Node* fcm = home->getChildByName("fcm");
    ASSERT_NE(fcm, nullptr);
    const Vec2 badge = where(fcm);
    // Put the start area right under the badge.
    Node* start = ui("start");
    start->setPosition(home->getUINode()->convertToNodeSpace(badge));
    tap(badge);
    EXPECT_EQ(hostCalls("ShowZfcmJiSuan"), 1);
    EXPECT_FALSE(home->getIsClose());
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(ui("start_press"), nullptr);
    advance(2.f);
    EXPECT_EQ(currentScene(), SCENE_HOME);
}

struct BadgeCase {
    float w, h;
    float topInset;  // the cut-out
    bool portrait;
};

TEST_F(HomeViewTest, BadgesKeepBelowTheCutOut) {
    const BadgeCase cases[] = {
        {768, 1024, 0, true},
        {1080, 2400, 80, true},
        {1024, 1024, 0, false},
        {1024, 768, 40, false},  // landscape: the anti-addiction line ignores the cut-out
    };
    PublisherSettings::setForTests("Filing No. 1234567890", "");
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " inset " << c.topInset);
        director()->reset();
        buildRunningScene();
        setWindow(c.w, c.h);
        if (c.topInset > 0) director()->setSafeAreaRect(engine::Rect(0, 0, c.w, c.h - c.topInset));
        ASSERT_NE(enterHome(), nullptr);
        const float s = std::min(c.w / 768.f, c.h / 1024.f);
        const float top = c.portrait ? c.h - c.topInset : c.h;

        Node* age = home->getChildByName("Cadpa");
        ASSERT_NE(age, nullptr);
        const engine::Size ageSize = age->getContentSize();
        ASSERT_GT(ageSize.height, 0.f);
        EXPECT_FLOAT_EQ(age->getScale(), s);
        EXPECT_NEAR(age->getPositionX(), c.w - s * ageSize.width, 1e-3);
        EXPECT_NEAR(age->getPositionY(), c.h - s * ageSize.height - c.topInset, 1e-3);

        Node* fcm = home->getChildByName("fcm");
        ASSERT_NE(fcm, nullptr);
        const float fcmH = fcm->getContentSize().height;
        ASSERT_GT(fcmH, 0.f);
        EXPECT_FLOAT_EQ(fcm->getScale(), s * 1.4f);
        EXPECT_NEAR(fcm->getPositionX(), c.w / 2, 1e-3);
        EXPECT_NEAR(fcm->getPositionY(), top - (fcmH * 0.7f + 50.f), 1e-3);

        auto* filing = dynamic_cast<engine::Label*>(home->getChildByName("filing"));
        ASSERT_NE(filing, nullptr);
        EXPECT_EQ(filing->getString(), "Filing No. 1234567890");
        EXPECT_EQ(filing->getTextColor(), engine::Color3B::BLACK);
        EXPECT_FLOAT_EQ(filing->getFontSize(), 20.f);
        EXPECT_FLOAT_EQ(filing->getScale(), home->getUINode()->getScaleX());
        EXPECT_NEAR(filing->getPositionY(), top - (filing->getScale() * 90.6f + 50.f), 1e-3);
    }
}

// A build without a filing number shows no line for it, not a placeholder.
TEST_F(HomeViewTest, NoFilingLineWhenTheBuildSetsNone) {
    PublisherSettings::setForTests("", "");
    ASSERT_NE(enterHome(), nullptr);
    EXPECT_EQ(home->getChildByName("filing"), nullptr);
}

// With no promotion service (the default build) the more-games button's
// bubbles show nothing: no turning spinner and no empty name pill.
TEST_F(HomeViewTest, WithoutAPromotionServiceNoSpinnerAndNoPillShow) {
    ASSERT_TRUE(AppManager::getInstance()->getServerUrl().empty());
    ASSERT_NE(enterHome(), nullptr);
    advance(3.f);  // the button has slid in and played its bubbles' entrance
    int shownParts = 0;
    std::function<void(Node*)> look = [&](Node* n) {
        if (!n->isVisible()) return;
        ++shownParts;
        EXPECT_NE(n->getName(), PromoViewKit::kSpinnerName) << "a spinner shows";
        EXPECT_NE(n->getName(), "name_di") << "an empty name pill shows";
        for (Node* child : n->getChildren()) look(child);
    };
    look(home);
    EXPECT_GT(shownParts, 10);
}

TEST_F(HomeViewTest, HomeBadgeOnTheDesignWindow) {
    // The figure the page is drawn for: a 44-point badge sits at 1024 - (44 x 0.7 + 50).
    ASSERT_NE(enterHome(), nullptr);
    Node* fcm = home->getChildByName("fcm");
    ASSERT_NE(fcm, nullptr);
    EXPECT_FLOAT_EQ(fcm->getContentSize().height, 44.f);
    EXPECT_NEAR(fcm->getPositionY(), 1024.f - (44.f * 0.7f + 50.f), 1e-3);
}

}  // namespace
