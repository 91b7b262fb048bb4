// The role choice through the real page and layouts: who gets chosen, what
// the page shows then, and the way on to the map.
#include <vector>

#include "PagesFixture.h"
#include "core/TikoReaderManager.h"
#include "core/TikoScreenManager.h"
#include "pages/MapView.h"
#include "pages/SelectRoleView.h"
#include "state/TikoData.h"

using engine::Node;

namespace {

// Each test opens the role page with role 2 still stored in TikoData, then touches the girls and
// the confirm button as a player would. A tap on a girl stores her number, hides her ren node,
// fills the animate node and brings up sure at her place; a tap on sure leads to the map. The
// helpers look nodes up afresh through ui, which holds only while this page stands.
class SelectRoleTest : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        TikoData::getInstance()->setSelectRole(2);  // left over from an earlier visit
        TikoScreenManager::getInstance()->changeScene(SCENE_SELECTROLE, false);
        view = dynamic_cast<SelectRoleView*>(page());
        ASSERT_NE(view, nullptr);
        ui = view->getUINode();
        ASSERT_NE(ui, nullptr);
        frames(1);
    }
    Node* ren(int n) const { return child(ui, "ren", n); }
    Node* sure() const { return child(ui, "sure"); }
    Node* animate() const { return child(ui, "animate"); }
    // The touch aims at the centre of the shenti child, not at the position of ren itself.
    void tapGirl(int n) { tap(centreOf(child(ren(n), "shenti"))); }

    SelectRoleView* view = nullptr;
    Node* ui = nullptr;
};

// SetUp stored role 2, so reading 0 here proves that building the page clears the old choice.
TEST_F(SelectRoleTest, OpensWithNobodyChosenAndTheConfirmHidden) {
    EXPECT_EQ(TikoData::getInstance()->getSelectRole(), 0);
    ASSERT_NE(sure(), nullptr);
    EXPECT_FALSE(sure()->isVisible());
    ASSERT_NE(view->getUIBgNode(), nullptr);
    EXPECT_NE(ui->getActionByTag(TikoReaderManager::kTimelineTag), nullptr);  // the page's loop runs
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(ren(n), nullptr) << n;
        EXPECT_NE(child(ren(n), "shenti"), nullptr) << n;
    }
    ASSERT_NE(animate(), nullptr);
    EXPECT_EQ(animate()->getChildrenCount(), 0u);
}

TEST_F(SelectRoleTest, ATappedGirlIsChosenAndHerAnimationStandsInHerPlace) {
    // All three turns run on the same page, so from the second on each tap also replaces an
    // earlier choice: the girl hidden before must come back.
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        // The counts grow over the turns, so each turn compares with its own starting values.
        const int laughs = played("xiao.mp3"), confetti = played("dress.mp3");
        tapGirl(n);
        EXPECT_EQ(TikoData::getInstance()->getSelectRole(), n);
        EXPECT_EQ(played("xiao.mp3"), laughs + 1);
        EXPECT_EQ(played("dress.mp3"), confetti + 1);

        ASSERT_TRUE(sure()->isVisible());
        EXPECT_EQ(sure()->getPosition(), ren(n)->getPosition());
        ASSERT_EQ(animate()->getChildrenCount(), 1u);  // the last choice only
        Node* animation = animate()->getChildren()[0];
        EXPECT_NE(animation->getActionByTag(TikoReaderManager::kTimelineTag), nullptr);
        Node* girl = child(animation, "ren", n);
        ASSERT_NE(girl, nullptr) << "the animation shows girl " << n;
        EXPECT_EQ(girl->getPosition(), ren(n)->getPosition());

        advance(0.6f);
        // With girl 2 chosen, girls 1 and 3 stay visible at opacity 155 and only ren 2 is hidden,
        // as her animation stands there.
        for (int other = 1; other <= 3; ++other) {
            EXPECT_EQ(ren(other)->isVisible(), other != n) << other;
            if (other != n) {
                EXPECT_EQ(ren(other)->getOpacity(), 155) << other;
            }
        }
        EXPECT_FLOAT_EQ(sure()->getScaleX(), 1.f);  // the squash ends where it began
    }
}

// Unlike the map's entries, where a lift outside cancels, the touch-down alone decides here: down
// on girl 1 and up on girl 3 chooses 1.
TEST_F(SelectRoleTest, TheGirlTouchedDownOnIsChosenWhereverTheFingerLifts) {
    down(centreOf(child(ren(1), "shenti")));
    up(centreOf(child(ren(3), "shenti")));
    EXPECT_EQ(TikoData::getInstance()->getSelectRole(), 1);
    EXPECT_FALSE(ren(1)->isVisible());
    EXPECT_TRUE(ren(3)->isVisible());
}

TEST_F(SelectRoleTest, TouchesOffTheGirlsAreNotClaimed) {
    // The top corners are wall and curtain; a swallowed touch would reach no one else.
    for (const engine::Vec2& p : {engine::Vec2(5, 1019), engine::Vec2(763, 1019), engine::Vec2(384, 1020)}) {
        down(p);
        EXPECT_EQ(view->getClickNode(), nullptr);
        up(p);
    }
    EXPECT_EQ(TikoData::getInstance()->getSelectRole(), 0);
    EXPECT_FALSE(sure()->isVisible());
}

// The hidden button still has a place to aim at, and 1.2 s is longer than the map takes to appear
// after a real confirm.
TEST_F(SelectRoleTest, TheConfirmSpotDoesNothingBeforeAGirlIsChosen) {
    const engine::Vec2 confirmSpot = centreOf(sure());
    tap(confirmSpot);
    advance(1.2f);
    EXPECT_EQ(TikoScreenManager::getInstance()->getCurrentScene(), SCENE_SELECTROLE);
}

TEST_F(SelectRoleTest, ConfirmingOpensTheMapBehindTheCoverAndKeepsTheGirl) {
    tapGirl(1);
    tapGirl(3);  // changed her mind
    // Lets the button's squash end before its centre is taken for the tap.
    advance(0.6f);
    tap(centreOf(sure()));
    // The scene number changes at once, while the page itself is swapped within the next second.
    EXPECT_EQ(TikoScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);
    EXPECT_NE(dynamic_cast<SelectRoleView*>(page()), nullptr);  // still under the cover
    advance(1.0f);
    EXPECT_NE(dynamic_cast<MapView*>(page()), nullptr);
    EXPECT_EQ(TikoData::getInstance()->getSelectRole(), 3);
}

}  // namespace
