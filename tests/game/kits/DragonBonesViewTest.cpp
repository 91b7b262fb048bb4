// Skeletal-animation views: where the manager puts them on each window, the
// real start-button files played once and for ever, and empty views from
// files that cannot be read.
#include "PagesFixture.h"

#include "engine/dragonbones/ArmatureNode.h"
#include "kits/DragonBonesView.h"
#include "kits/TikoDragonBonesManager.h"

namespace {

using engine::ArmatureNode;

// Loads real skeleton and atlas files and checks where a view is put, how often its animation
// plays, what a failed load leaves behind and how a second load replaces the first.
// TikoDragonBonesManager hands back a view already scaled, placed and loaded, while
// DragonBonesView::create gives a bare one that addDragonBonesAnimate fills afterwards. Either way
// the armature is a child of the view, so the tests that play an animation add the view to the
// scene before they advance time.
const char* const kAppearSke = "dragonbone/kc_an1/kc_an1_ske.json";
const char* const kAppearTex = "dragonbone/kc_an1/kc_an1_tex.json";
const char* const kIdleSke = "dragonbone/kc_an2/kc_an2_ske.json";
const char* const kIdleTex = "dragonbone/kc_an2/kc_an2_tex.json";
const char* const kPressSke = "dragonbone/kc_an3/kc_an3_ske.json";
const char* const kPressTex = "dragonbone/kc_an3/kc_an3_tex.json";

using DragonBonesViewTest = PagesFixture;

// Looks at direct children only; the cast gives null for any other kind of node, so each child
// adds 0 or 1. Counting shows whether an old armature is still in the tree, which
// getArmatureDisplay alone cannot tell.
int armatureChildren(engine::Node* view) {
    int n = 0;
    for (engine::Node* child : view->getChildren()) n += dynamic_cast<ArmatureNode*>(child) != nullptr;
    return n;
}

// The rules are plain ints so that a row can also carry values such as scale 9. Worked row: 1080 x
// 2400 gives the ratios 1080 / 768 = 1.40625 and 2400 / 1024 = 2.34375. SCALE_SMALL takes the
// smaller, so ALIGN_CENTER_BOTTOM expects y = 512 * 1.40625 = 720 and ALIGN_CENTER_TOP expects
// 2400 - 720 = 1680.
struct PlaceCase {
    float w, h;
    int align, scale;
    float sx, sy, x, y;
};

// Places are measured from the design's centre line: 512 design units times the view's scale Y.
const PlaceCase kPlaces[] = {
    {768, 1024, ALIGN_CENTER_BOTTOM, SCALE_NONE, 1, 1, 384, 512},
    {1080, 2400, ALIGN_CENTER_BOTTOM, SCALE_SMALL, 1.40625f, 1.40625f, 540, 720},
    {1080, 2400, ALIGN_CENTER_TOP, SCALE_SMALL, 1.40625f, 1.40625f, 540, 1680},
    {1080, 2400, ALIGN_CENTER_TOP, SCALE_BIG, 2.34375f, 2.34375f, 540, 1200},
    {1080, 2400, ALIGN_CENTER_BOTTOM, SCALE_FULL, 1.40625f, 2.34375f, 540, 1200},
    {1080, 2400, ALIGN_CENTER_BOTTOM, SCALE_FULL_Y, 2.34375f, 2.34375f, 540, 1200},
    {1024, 1024, ALIGN_CENTER, SCALE_BIG, 4.f / 3.f, 4.f / 3.f, 512, 512},
    {1024, 1024, ALIGN_CENTER_BOTTOM, SCALE_FULL_X, 4.f / 3.f, 4.f / 3.f, 512, 682.6667f},
    {1024, 1024, ALIGN_CENTER_TOP, SCALE_SMALL, 1, 1, 512, 512},
    // The other places and rules leave the view at the origin, unscaled.
    {1080, 2400, ALIGN_LEFT_TOP, SCALE_SMALL, 1.40625f, 1.40625f, 0, 0},
    {1080, 2400, ALIGN_NONE, SCALE_NONE, 1, 1, 0, 0},
    {1080, 2400, 0, 9, 1, 1, 0, 0},
};

TEST_F(DragonBonesViewTest, PlacedOnTheDesignCentreLine) {
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " align " << c.align << " scale " << c.scale);
        // The window must have its size before the view is made: the results are read straight
        // after creation, with no frame in between.
        setWindow(c.w, c.h);
        DragonBonesView* view = TikoDragonBonesManager::getActionNodeFromDragonBones(
            kIdleSke, kIdleTex, static_cast<ALIGNTYPE>(c.align), static_cast<SCALETYPE>(c.scale), 0);
        ASSERT_NE(view, nullptr);
        EXPECT_NEAR(view->getScaleX(), c.sx, 1e-4);
        EXPECT_NEAR(view->getScaleY(), c.sy, 1e-4);
        // Positions get a wider tolerance than scales because the table rounds some of them, such
        // as 682.6667 for 512 * 4 / 3.
        EXPECT_NEAR(view->getPositionX(), c.x, 1e-2);
        EXPECT_NEAR(view->getPositionY(), c.y, 1e-2);
    }
}

TEST_F(DragonBonesViewTest, FirstAnimationPlaysItsCount) {
    DragonBonesView* once =
        TikoDragonBonesManager::getActionNodeFromDragonBones(kAppearSke, kAppearTex, ALIGN_NONE, SCALE_NONE, 1);
    // A count of 0 means an endless loop, where the 1 above means a single play.
    DragonBonesView* loop =
        TikoDragonBonesManager::getActionNodeFromDragonBones(kIdleSke, kIdleTex, ALIGN_NONE, SCALE_NONE, 0);
    ASSERT_NE(once->getArmatureDisplay(), nullptr);
    ASSERT_NE(loop->getArmatureDisplay(), nullptr);
    EXPECT_EQ(once->getArmatureDisplay()->getParent(), once);
    EXPECT_EQ(once->getArmatureDisplay()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(once->getArmatureDisplay()->getCurrentAnimation(), "appear");
    EXPECT_EQ(loop->getArmatureDisplay()->getCurrentAnimation(), "idle");
    scene->addChild(once);
    scene->addChild(loop);

    advance(1.f);  // the pop-in lasts 1.25 s
    EXPECT_TRUE(once->getArmatureDisplay()->isPlaying());
    // Now 1.5 s in all, past the 1.25 s of the single play.
    advance(0.5f);
    EXPECT_TRUE(once->getArmatureDisplay()->isComplete());
    advance(8.f);  // many laps of the idle loop
    EXPECT_TRUE(loop->getArmatureDisplay()->isPlaying());
    EXPECT_FALSE(loop->getArmatureDisplay()->isComplete());
}

TEST_F(DragonBonesViewTest, UnreadableFilesGiveAnEmptyViewStillPlaced) {
    setWindow(1080, 2400);
    DragonBonesView* view = TikoDragonBonesManager::getActionNodeFromDragonBones(
        "dragonbone/none/none_ske.json", "dragonbone/none/none_tex.json", ALIGN_CENTER, SCALE_SMALL, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getArmatureDisplay(), nullptr);
    EXPECT_EQ(view->getChildrenCount(), 0u);
    // Scale and place come from the window and the rules alone, so they hold even with no armature
    // to show: half of 1080 x 2400 is (540, 1200).
    EXPECT_NEAR(view->getScaleX(), 1.40625f, 1e-4);
    EXPECT_EQ(view->getPosition(), engine::Vec2(540, 1200));
    // The atlas alone is not enough: without the skeleton nothing is shown.
    DragonBonesView* noSkeleton = DragonBonesView::create();
    noSkeleton->addDragonBonesAnimate("dragonbone/none/none_ske.json", kIdleTex, 0);
    EXPECT_EQ(noSkeleton->getArmatureDisplay(), nullptr);
}

TEST_F(DragonBonesViewTest, LoadingAgainReplacesTheArmature) {
    DragonBonesView* view = DragonBonesView::create();
    view->addDragonBonesAnimate(kIdleSke, kIdleTex, 0);
    scene->addChild(view);
    frames(3);
    // The idle armature has run for three frames by now, so this replaces one that is live in the
    // scene, not one just made.
    view->addDragonBonesAnimate(kPressSke, kPressTex, 1);
    EXPECT_EQ(armatureChildren(view), 1);
    ASSERT_NE(view->getArmatureDisplay(), nullptr);
    EXPECT_EQ(view->getArmatureDisplay()->getCurrentAnimation(), "press");
    frames(3);  // the old armature is gone for good, the new one runs
    EXPECT_EQ(armatureChildren(view), 1);
    // A failed load afterwards keeps what was shown.
    view->addDragonBonesAnimate("dragonbone/none/none_ske.json", kIdleTex, 0);
    // A load therefore has to get its skeleton before it lets go of the armature in place.
    ASSERT_NE(view->getArmatureDisplay(), nullptr);
    EXPECT_EQ(view->getArmatureDisplay()->getCurrentAnimation(), "press");
}

}  // namespace
