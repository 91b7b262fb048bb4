// The wash and care stage, driven by touches through the dispatcher on the
// real layouts: a drag leaves the shelf upwards past the threshold, waits
// until the copy has grown, then puts the tool's working tip on a target.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "core/TouchArea.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "kits/TikoIdleHint.h"
#include "pages/StepEndView.h"
#include "stages/wash/MaskToolView.h"
#include "stages/wash/MaskView.h"
#include "state/TikoData.h"
#include "state/TikoLocalManager.h"

using namespace engine;

namespace {

// The working tips, as the players' hands learn them: shares of the copy's size.
struct Tip {
    // Compared with the tool's node name in fingerFor; a name missing from kTips is not an error,
    // the finger is then simply put on the target itself.
    const char* tool;
    // Signed offsets from the finger to the tip, as shares of the copy's scaled width and height.
    // A negative kx puts the tip left of the finger, a positive ky above it.
    float kx, ky;
};
// With 0, 0 the yingyangji works at the finger point itself, so fingerFor gives back the target
// unchanged.
const Tip kTips[] = {{"niezi", -0.75f, 0.75f},   {"xifashui", -0.3f, 0.3f},  {"pentou1", -0.44f, 0.59f},
                     {"hufasu", -0.3f, 0.3f},    {"pentou2", -0.44f, 0.59f}, {"chuifengji", -0.77f, 0.58f},
                     {"jiandao", -0.72f, 0.70f}, {"shuzi", -0.47f, 0.48f},   {"yingyangji", 0.f, 0.f}};

// Puts a fresh stage on the main layer for each test and wraps the touch steps. The usual order is
// showPage, lift, work, up, then advance so that the copy is gone before the next lift; drag does
// all of these but the page change.
class WashTest : public GameFixture {
protected:
    // The window size is set before the scene is built and the page is created, so both start from
    // the shape window() gives. A fatal assertion here makes GoogleTest skip the test body, which
    // is why the tests use page and box without checking them.
    void SetUp() override {
        GameFixture::SetUp();
        useAssetTree();
        director()->setWinSize(window());
        buildRunningScene();
        page = MaskView::create();
        ASSERT_NE(page, nullptr);
        TikoMainLayer::getInstance()->addChild(page);
        box = page->getToolView();
        ASSERT_NE(box, nullptr);
        advance(3.f);  // the entry slide from page 3 back to page 1
    }

    // 768 x 1024, or WASH_WINDOW ("WxH") for drawing the milestones at other shapes.
    static Size window() {
        // The defaults stay in place for whatever sscanf cannot read: "800x600" replaces both
        // numbers, "800" only the width, and an unset variable neither.
        int w = 768, h = 1024;
        if (const char* size = std::getenv("WASH_WINDOW")) std::sscanf(size, "%dx%d", &w, &h);
        return Size(static_cast<float>(w), static_cast<float>(h));
    }

    // Goes through page on every call, so a test that swaps the page for a new one gets the new
    // page's nodes from ui() and layer() at once.
    Node* ui() const { return page->getUINode(); }
    Node* layer(const std::string& name) const { return ui()->getChildByName(name); }
    Node* tool(const std::string& name) const { return toolOf(box, name); }
    void showPage(int p) { showToolPage(box, p); }
    // A missing tool is recorded as a failure but does not stop the test; the zero point is
    // returned so that no null node is handed to liftTool.
    Vec2 lift(const std::string& name) {
        Node* t = tool(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? liftTool(t) : Vec2();
    }
    // The finger point that puts the tool's tip on target.
    static Vec2 fingerFor(const std::string& name, const Vec2& target) {
        // Needs the dragged copy to exist, so call it after lift and before up. As an argument of
        // up it is still in time, because arguments are worked out before the call runs.
        auto* c = dynamic_cast<Sprite*>(dropView());
        if (!c) return target;
        for (const Tip& tip : kTips)
            if (name == tip.tool)
                return target - Vec2(tip.kx * c->getContentSize().width * c->getScaleX(),
                                     tip.ky * c->getContentSize().height * c->getScaleY());
        return target;
    }
    // n moves with the tip on target, jiggling by a point so that each one is a move.
    void work(const std::string& name, const Vec2& target, int n) {
        // The finger point is worked out once, before the first move, so a target that shifts
        // during the moves is not followed. With n = 1 the offset is 0, and repeated single calls
        // send the same point again; the wetting test relies on each of those counting as a move.
        const Vec2 at = fingerFor(name, target);
        for (int i = 0; i < n; ++i) move(at + Vec2(static_cast<float>(i % 2), 0));
    }
    // A whole drag: lift, n moves at target, let go there.
    void drag(const std::string& name, Node* target, int n = 1) {
        // The target's centre is read after the lift, where the target is when the work begins. A
        // null target stands for a fixed point on the page, for tests that only need the tool to
        // have been used.
        lift(name);
        const Vec2 at = target ? centreOf(target) : Vec2(384, 700);
        work(name, at, n);
        up(fingerFor(name, at));
        // Time for the copy to fly home. Without it the next lift could find the old copy still
        // returned by dropView.
        advance(0.4f);
    }
    int loops(const std::string& file) const {
        // Counts instead of answering yes or no, so that a loop started twice shows up as 2.
        int n = 0;
        for (const auto& loop : TikoSoundManager::getInstance()->getLoopEffects())
            if (loop.name == file) ++n;
        return n;
    }

    // Plain pointers into the scene tree. A test that replaces the page must set both again,
    // because tool, showPage and the used flags go through box while layer goes through page.
    MaskView* page = nullptr;
    MaskToolView* box = nullptr;
};

TEST_F(WashTest, TheStageStartsUntidyWithNoFoamAndTheNextButtonHidden) {
    EXPECT_EQ(layer("faqian_1")->getOpacity(), 255);
    // The resting value of these layers is 1, not 0. The sums in the wetting and drying tests
    // start from it, so a change here shifts every expected step there.
    for (const char* name : {"faqian_2", "fahou_2", "faqian_3", "fahou_3", "luanfa"})
        EXPECT_EQ(layer(name)->getOpacity(), 1) << name;
    for (Node* bubble : layer("paopao")->getChildren()) EXPECT_EQ(bubble->getOpacity(), 1);
    EXPECT_FALSE(TikoButtonLayer::getInstance()->getNextVisible());
    EXPECT_EQ(box->getCurrentPage(), 1);
    EXPECT_FALSE(child(box->getUINode(), "panzi")->isVisible());
}

TEST_F(WashTest, TheChosenGirlSitsAndBlinks) {
    // Choosing the role changes nothing on a page already built; changeGirl has to be called to
    // put the new pictures on.
    TikoData::getInstance()->setSelectRole(3);
    page->changeGirl();
    auto* girl = dynamic_cast<Sprite*>(layer("ren"));
    auto* lids = dynamic_cast<Sprite*>(girl->getChildByName("yanpi"));
    // Compares texture pointers, which works because the cache hands back the texture it already
    // holds for a path.
    EXPECT_EQ(girl->getTexture(), TextureCache::getInstance().addImage("1/3/ren3.png"));
    EXPECT_EQ(lids->getTexture(), TextureCache::getInstance().addImage("1/3/zhayan3.png"));
    // Shut for 0.1 s of every 1.9 s.
    int shut = 0;
    // 190 steps of 0.01 s cover exactly one 1.9 s period, so the count does not depend on where in
    // the blink the loop starts. The lids are shut for 0.1 / 0.01 = 10 steps, and the margin of 2
    // absorbs the steps at either edge.
    for (int i = 0; i < 190; ++i) {
        advance(0.01f);
        if (lids->isVisible()) ++shut;
    }
    EXPECT_NEAR(shut, 10, 2);
}

TEST_F(WashTest, ADragOfAToolStartsOnlyUpPastTheThreshold) {
    Node* t = tool("niezi");
    const Vec2 start = where(t);
    down(start);
    // A rise of 30 stays below the threshold and 100 passes it. Both are measured from the
    // touch-down point, not from the move before.
    move(start + Vec2(0, 30));
    EXPECT_EQ(dropView(), nullptr);
    move(start + Vec2(0, 100));
    ASSERT_NE(dropView(), nullptr);
    // The shelf tool hides while its copy is out, and it counts as used from the lift on, before
    // it has touched anything or been let go. Flag 0 belongs to niezi.
    EXPECT_FALSE(t->isVisible());
    EXPECT_TRUE(box->getUsedTools()[0]);
    up(start + Vec2(0, 100));
}

TEST_F(WashTest, TweezersPickALeafIntoThePlate) {
    Node* leaf = child(ui(), "shuye", 1);
    ASSERT_NE(leaf, nullptr);
    lift("niezi");
    work("niezi", centreOf(leaf), 1);
    EXPECT_FALSE(leaf->isVisible());
    // The tweezers' copy carries no spray, so its single child can only be the picked item. The
    // page's own leaf is hidden and a node of the same name travels on the copy.
    ASSERT_EQ(dropView()->getChildrenCount(), 1u);
    EXPECT_EQ(dropView()->getChildren().front()->getName(), "shuye");
    Node* plate = child(box->getUINode(), "panzi");
    EXPECT_TRUE(plate->isVisible());
    advance(0.4f);  // the plate is in
    // The plate's centre is taken only after the plate has stopped sliding; read earlier, it would
    // aim the tip at a place the plate then leaves. Touching the plate moves the item from the
    // copy to the plate, before the finger is lifted.
    work("niezi", centreOf(plate), 1);
    EXPECT_EQ(dropView()->getChildrenCount(), 0u);
    EXPECT_EQ(plate->getChildrenCount(), 1u);
    up(fingerFor("niezi", centreOf(plate)));
    advance(0.5f);
    EXPECT_FALSE(leaf->isVisible()) << "in the plate for good";
}

TEST_F(WashTest, TweezersReleasedAwayFromThePlatePutTheBugBack) {
    Node* bug = child(ui(), "chongzi", 2);
    ASSERT_NE(bug, nullptr);
    lift("niezi");
    work("niezi", centreOf(bug), 1);
    ASSERT_FALSE(bug->isVisible());
    // The bug must be back as soon as the finger lifts, with no time passed; only the plate needs
    // the 0.4 s that follow, to slide off the left edge.
    up(fingerFor("niezi", Vec2(600, 700)));
    EXPECT_TRUE(bug->isVisible());
    advance(0.4f);
    EXPECT_LT(child(box->getUINode(), "panzi")->getPositionX(), 0.f) << "the plate slid out";
}

TEST_F(WashTest, ShampooAndConditionerLatherABubbleOnce) {
    struct Case {
        const char* tool;
        int page;
        const char* picture;
    };
    // Both bottles work on the same heap but leave different pictures on it. The first case ends
    // by going to page 2 and the second by going to page 1, so each leaves its own page and the
    // second finds the heap at opacity 1 again.
    for (const Case& c : {Case{"xifashui", 1, "1/paopao1.png"}, Case{"hufasu", 2, "1/paopao.png"}}) {
        showPage(c.page);
        Node* bubble = child(layer("paopao"), "paopao", 1);
        ASSERT_NE(bubble, nullptr);
        ASSERT_EQ(bubble->getOpacity(), 1);
        const int before = played("doudou.mp3");
        lift(c.tool);
        work(c.tool, centreOf(bubble), 1);
        EXPECT_EQ(bubble->getOpacity(), 255) << c.tool;
        EXPECT_EQ(dynamic_cast<Sprite*>(bubble)->getTexture(), TextureCache::getInstance().addImage(c.picture));
        EXPECT_EQ(bubble->getChildrenCount(), 1u) << "the bubble particle";
        const int once = played("doudou.mp3");
        // Only a rise is required, so the test does not fix how often one lathering plays the
        // sound. The exact count is then kept in once, to show that three more moves add nothing.
        EXPECT_GT(once, before);
        work(c.tool, centreOf(bubble), 3);
        EXPECT_EQ(played("doudou.mp3"), once) << "a lathered bubble is not lathered again";
        EXPECT_EQ(bubble->getChildrenCount(), 1u);
        up(Vec2(600, 700));
        advance(0.4f);
        showPage(c.page == 1 ? 2 : 1);  // the page change clears the foam
        EXPECT_EQ(bubble->getOpacity(), 1);
        EXPECT_EQ(bubble->getChildrenCount(), 0u);
    }
}

// Follows both pairs of layers move by move: the wet pair climbs from 1 while the untidy front
// falls from 255 by the same step. ASSERT stops at the first wrong step, so a failure names the
// move where the sums part.
TEST_F(WashTest, WettingShiftsFiveAMoveAndClampsAt255) {
    Node* wet = layer("faqian_2");
    lift("pentou1");
    const Vec2 target = centreOf(wet);
    for (int i = 1; i <= 50; ++i) {
        work("pentou1", target, 1);
        ASSERT_EQ(wet->getOpacity(), 1 + 5 * i);
        ASSERT_EQ(layer("fahou_2")->getOpacity(), 1 + 5 * i);
        ASSERT_EQ(layer("faqian_1")->getOpacity(), 255 - 5 * i);
    }
    // After 50 moves the wet layers are at 1 + 250 = 251 and the untidy one at 255 - 250 = 5. One
    // more step would make 256, which does not fit an eight-bit opacity and would wrap to 0, so
    // the value has to be held at 255.
    work("pentou1", target, 1);  // the 51st clamps
    EXPECT_EQ(wet->getOpacity(), 255);
    EXPECT_EQ(layer("fahou_2")->getOpacity(), 255);
    EXPECT_EQ(layer("faqian_1")->getOpacity(), 0);
    EXPECT_EQ(layer("fahou_1")->getOpacity(), 0);
    // From 0 another step down would wrap to 251 and bring the untidy hair back, so further moves
    // must leave it alone.
    work("pentou1", target, 3);
    EXPECT_EQ(layer("faqian_1")->getOpacity(), 0);
    up(Vec2(600, 700));
}

TEST_F(WashTest, WettingEdgesAt252AndAt3) {
    // Only the front layers are set by hand. One step makes 252 + 5 = 257 and 3 - 5 = -2, both
    // past the ends. The back layer fahou_2 still stands at 1, where a plain step would give 6;
    // that it ends at 255 shows the back pair is settled together with the front one.
    layer("faqian_2")->setOpacity(252);
    layer("faqian_1")->setOpacity(3);
    lift("pentou1");
    work("pentou1", centreOf(layer("faqian_2")), 1);
    EXPECT_EQ(layer("faqian_2")->getOpacity(), 255);
    EXPECT_EQ(layer("fahou_2")->getOpacity(), 255);
    EXPECT_EQ(layer("faqian_1")->getOpacity(), 0);
    EXPECT_EQ(layer("fahou_1")->getOpacity(), 0);
    const uint8_t back = layer("fahou_1")->getOpacity();
    work("pentou1", centreOf(layer("faqian_2")), 2);
    EXPECT_EQ(layer("fahou_1")->getOpacity(), back) << "no more shifting once wet";
    up(Vec2(600, 700));
}

TEST_F(WashTest, TheShowerRinsesLatherAwayAndTheBubbleComesHome) {
    showPage(2);
    Node* bubble = child(layer("paopao"), "pao", 7);
    ASSERT_NE(bubble, nullptr);
    // Taken before anything touches the heap, since the rinse moves it and must bring it back to
    // exactly this point.
    const Vec2 home = bubble->getPosition();
    drag("hufasu", bubble);
    advance(0.6f);
    ASSERT_EQ(bubble->getOpacity(), 255);
    lift("pentou2");
    work("pentou2", centreOf(bubble), 1);
    // The first shower move lowers the heap from 255 to 254, which marks it as being rinsed. The
    // second finds the mark and does not start the rinse over; otherwise the fade would not be
    // done in the time allowed below.
    EXPECT_EQ(bubble->getOpacity(), 254);
    work("pentou2", centreOf(bubble), 1);
    advance(0.55f);
    EXPECT_EQ(bubble->getOpacity(), 1);
    // The place is checked a little later than the opacity: the heap is faded out by 0.55 s but is
    // only required to be home after 0.65 s.
    advance(0.1f);
    EXPECT_EQ(bubble->getPosition(), home);
    up(Vec2(600, 700));
}

// A heap on its way out (254) is left alone by both the bottles and the shower.
TEST_F(WashTest, AHeapBeingRinsedIsNeitherLatheredNorRinsedAgain) {
    showPage(2);
    Node* bubble = child(layer("paopao"), "paopao", 2);
    ASSERT_NE(bubble, nullptr);
    // Setting the mark by hand gives a heap at 254 with no rinse running on it. An action found on
    // it later must therefore have been started by one of the two tools.
    bubble->setOpacity(254);
    const Vec2 home = bubble->getPosition();
    const int sounds = played("doudou.mp3");
    for (const char* tool : {"hufasu", "pentou2"}) {
        lift(tool);
        work(tool, centreOf(bubble), 3);
        EXPECT_EQ(bubble->getOpacity(), 254) << tool;
        EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u) << tool;
        up(Vec2(600, 700));
        advance(0.4f);
    }
    EXPECT_EQ(played("doudou.mp3"), sounds);
    EXPECT_EQ(bubble->getPosition(), home);
    EXPECT_EQ(bubble->getChildrenCount(), 0u) << "no bubble particle";
}

TEST_F(WashTest, TheDryerShiftsWetHairToDriedAndTheStrands) {
    showPage(2);
    // Going to page 2 finishes the wetting by itself, so the dryer starts from fully wet hair even
    // though the shower was not used here.
    ASSERT_EQ(layer("faqian_2")->getOpacity(), 255);
    lift("chuifengji");
    for (int i = 1; i <= 3; ++i) {
        // After three moves the dried layers and the strands stand at 16 and the wet front at 240.
        // All three dried layers move in step, and the three moves still leave a single loop
        // playing.
        work("chuifengji", centreOf(layer("faqian_3")), 1);
        EXPECT_EQ(layer("faqian_3")->getOpacity(), 1 + 5 * i);
        EXPECT_EQ(layer("fahou_3")->getOpacity(), 1 + 5 * i);
        EXPECT_EQ(layer("luanfa")->getOpacity(), 1 + 5 * i);
        EXPECT_EQ(layer("faqian_2")->getOpacity(), 255 - 5 * i);
    }
    EXPECT_EQ(loops("chuifengji.mp3"), 1);
    up(Vec2(600, 700));
    EXPECT_EQ(loops("chuifengji.mp3"), 0);
}

TEST_F(WashTest, SwipingToPageThreeShowsTheDriedHairAndEveryLongStrand) {
    // One heap is lathered first so that there is foam for the swipes to clear; without it the
    // check on the heaps below would pass on an untouched page.
    drag("xifashui", child(layer("paopao"), "paopao", 2));
    // A real swipe on the shelf, twice to the left.
    for (int i = 0; i < 2; ++i) {
        // The finger goes 300 points left and only 2 up, far short of the rise that lifts a tool,
        // so the shelf turns its page. Two such swipes lead from page 1 to page 3.
        down(Vec2(600, 60));
        move(Vec2(450, 60));
        move(Vec2(300, 62));
        up(Vec2(300, 62));
        advance(0.3f);
    }
    ASSERT_EQ(box->getCurrentPage(), 3);
    for (const char* name : {"faqian_3", "fahou_3", "luanfa"}) EXPECT_EQ(layer(name)->getOpacity(), 255) << name;
    for (const char* name : {"faqian_1", "fahou_1", "faqian_2", "fahou_2"}) EXPECT_EQ(layer(name)->getOpacity(), 1);
    for (Node* bubble : layer("paopao")->getChildren()) EXPECT_LE(bubble->getOpacity(), 1);
    // Strands with any other name, such as the luanfa_duan twins, have to stay hidden until the
    // scissors reveal them.
    for (Node* strand : layer("luanfa")->getChildren())
        EXPECT_EQ(strand->isVisible(), strand->getName() == "luanfa_chang") << strand->getName();
}

TEST_F(WashTest, ScissorsCutOneStrandAndShowItsTwinThenTheCombTakesIt) {
    showPage(3);
    Node* strands = layer("luanfa");
    // A long strand and its short twin share a tag; that is how the cut finds which one to show.
    Node* lock = child(strands, "luanfa_chang", 4);
    Node* twin = child(strands, "luanfa_duan", 4);
    ASSERT_TRUE(lock && twin);
    const Vec2 at = centreOf(lock);
    lift("jiandao");
    work("jiandao", at, 1);
    // 254 marks the strand as cut, while its fade to 0 is seen only after the 1.2 s below. The
    // count that follows looks for any opacity other than 255, so a neighbour cut by the same move
    // would be caught.
    EXPECT_EQ(lock->getOpacity(), 254);
    EXPECT_TRUE(twin->isVisible());
    EXPECT_EQ(played("jiandao.mp3"), 1);
    int cut = 0;
    for (Node* s : strands->getChildren())
        if (s->getName() == "luanfa_chang" && s->getOpacity() != 255) ++cut;
    EXPECT_EQ(cut, 1) << "one strand a move";
    up(Vec2(600, 700));
    advance(1.2f);
    EXPECT_EQ(lock->getOpacity(), 0);

    // The comb takes only what the scissors have shown, so this half depends on the cut above.
    // Combing the hair itself also brings up the toufa_par node, which must go as soon as the
    // finger lifts and not with the flight home.
    lift("shuzi");
    work("shuzi", centreOf(twin), 1);
    EXPECT_FALSE(twin->isVisible());
    work("shuzi", centreOf(layer("faqian_3")), 2);
    EXPECT_NE(ui()->getChildByName("toufa_par"), nullptr);
    up(Vec2(600, 700));
    EXPECT_EQ(ui()->getChildByName("toufa_par"), nullptr);
}

// The brushing sound plays at most once in ten ticks of the box's 0.05 s timer.
TEST_F(WashTest, TheCombsSoundIsThrottled) {
    showPage(3);
    lift("shuzi");
    const Vec2 hair = centreOf(layer("faqian_3"));
    // Twenty moves in a row would each play the sound without the limit. The later checks add up
    // to 6 and then 11 ticks since the first play, on either side of the ten.
    work("shuzi", hair, 20);
    EXPECT_EQ(played("shutoufa.mp3"), 1);
    advance(0.3f);  // six ticks
    work("shuzi", hair, 20);
    EXPECT_EQ(played("shutoufa.mp3"), 1);
    advance(0.25f);  // eleven ticks since it played
    work("shuzi", hair, 20);
    EXPECT_EQ(played("shutoufa.mp3"), 2);
    up(Vec2(600, 700));
}

// Each copy starts at its tool's tilt and turns upright in 0.3 s; a spray
// hangs on the copy at its own turn, depth and spot (shares of the copy).
TEST_F(WashTest, ACopyStartsAtItsTiltWithItsSprayInPlace) {
    struct Case {
        const char* tool;
        int page;
        float tilt;
        const char* spray;  // "" : none
        float rotation;
        int z;
        float px, py;
    };
    // The last three columns have meaning only where a spray is named; for the other tools they
    // are filler and are not read.
    const Case cases[] = {
        {"niezi", 1, 34.f, "", 0.f, 0, 0.f, 0.f},
        {"xifashui", 1, 0.f, "", 0.f, 0, 0.f, 0.f},
        {"pentou1", 1, 0.f, "pentou.plist", -20.f, -1, 0.36f, 0.79f},
        {"hufasu", 2, 0.f, "", 0.f, 0, 0.f, 0.f},
        {"pentou2", 2, 0.f, "pentou.plist", -20.f, -1, 0.36f, 0.79f},
        {"chuifengji", 2, 0.f, "chuifengji.plist", -90.f, 0, 0.03f, 0.78f},
        {"jiandao", 3, 50.f, "", 0.f, 0, 0.f, 0.f},
        {"shuzi", 3, 64.f, "", 0.f, 0, 0.f, 0.f},
        {"yingyangji", 3, 17.f, "penxin.plist", -22.f, 0, 0.1f, 0.84f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        showPage(c.page);
        Node* t = tool(c.tool);
        const Vec2 start = where(t);
        // Lifted by hand and not with lift, which waits for the copy to grow. By then the tilt
        // would have begun to turn, and its starting value could no longer be seen.
        down(start);
        move(start + Vec2(0, 100));
        auto* dragged = dynamic_cast<Sprite*>(dropView());
        ASSERT_NE(dragged, nullptr);
        EXPECT_FLOAT_EQ(dragged->getRotation(), c.tilt);
        // The emptiness check comes first because front() on an empty list is undefined. A first
        // child that is not a particle system also gives null, which the tools without a spray
        // expect.
        auto* spray = dragged->getChildren().empty() ? nullptr
                                                     : dynamic_cast<ParticleSystem*>(dragged->getChildren().front());
        if (c.spray[0]) {
            ASSERT_NE(spray, nullptr);
            // Searches for the file name within the source path, so the folder in front of it does
            // not matter.
            EXPECT_NE(spray->getSourceFile().find(c.spray), std::string::npos) << spray->getSourceFile();
            EXPECT_FLOAT_EQ(spray->getRotation(), c.rotation);
            EXPECT_EQ(spray->getLocalZOrder(), c.z);
            const Size size = dragged->getContentSize();
            // The place scales with the copy: on a copy 200 wide, 0.36 puts the spray at x = 72.
            EXPECT_FLOAT_EQ(spray->getPositionX(), c.px * size.width);
            EXPECT_FLOAT_EQ(spray->getPositionY(), c.py * size.height);
        } else {
            EXPECT_EQ(spray, nullptr);
        }
        advance(0.3f);
        EXPECT_NEAR(dragged->getRotation(), 0.f, 1e-3f);
        up(start + Vec2(0, 100));
        advance(0.4f);
    }
}

TEST_F(WashTest, LoopingSoundsRunOnlyWhileTheirToolIsDragged) {
    struct Case {
        const char* tool;
        int page;
        const char* sound;
    };
    for (const Case& c : {Case{"pentou1", 1, "pentou.mp3"}, Case{"pentou2", 2, "pentou.mp3"},
                          Case{"chuifengji", 2, "chuifengji.mp3"}, Case{"yingyangji", 3, "penshui.mp3"}}) {
        showPage(c.page);
        lift(c.tool);
        // Exactly one loop must run from the lift on, before the tool reaches a target. After the
        // release it must be gone at once, which is why the count is taken before any time passes.
        EXPECT_EQ(loops(c.sound), 1) << c.tool;
        EXPECT_GT(dropView()->getChildrenCount(), 0u) << "the spray on the copy";
        up(Vec2(600, 700));
        EXPECT_EQ(loops(c.sound), 0) << c.tool;
        advance(0.4f);
    }
}

TEST_F(WashTest, EightToolsManyTimesDoNotCompleteTheNinthDoes) {
    const char* order[] = {"niezi", "xifashui", "pentou1", "hufasu", "pentou2",
                           "chuifengji", "jiandao", "shuzi"};
    const int pageOf[] = {1, 1, 1, 2, 2, 2, 3, 3};
    // Two rounds make sixteen drags, more than the nine tools there are. A stage that counted
    // drags instead of different tools would end here too early.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 8; ++i) {
            showPage(pageOf[i]);
            drag(order[i], nullptr);
        }
    EXPECT_FALSE(TikoButtonLayer::getInstance()->getNextVisible());
    int ends = 0;
    // A successful cast adds 1, so ends is the number of end views hanging on the box.
    for (Node* c : box->getChildren()) ends += dynamic_cast<StepEndView*>(c) != nullptr;
    EXPECT_EQ(ends, 0);
    showPage(3);
    drag("yingyangji", nullptr);
    for (Node* c : box->getChildren()) ends += dynamic_cast<StepEndView*>(c) != nullptr;
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(TikoButtonLayer::getInstance()->getNextVisible());
    // Using the ninth tool again must not add a second end view. The counter is cleared first
    // because it still holds the 1 found above.
    drag("yingyangji", nullptr);
    ends = 0;
    for (Node* c : box->getChildren()) ends += dynamic_cast<StepEndView*>(c) != nullptr;
    EXPECT_EQ(ends, 1) << "the stage completes once";
}

TEST_F(WashTest, AWholePlayWithAllNineToolsEndsWithBalloonsAndNext) {
    // Page 1: pick every leaf and bug, wet the hair, lather.
    for (const char* name : {"shuye", "chongzi"})
        for (Node* item : std::vector<Node*>(ui()->getChildren())) {
            if (item->getName() != name || !item->isVisible()) continue;
            lift("niezi");
            work("niezi", centreOf(item), 1);
            advance(0.4f);
            Node* plate = child(box->getUINode(), "panzi");
            work("niezi", centreOf(plate), 1);
            up(fingerFor("niezi", centreOf(plate)));
            advance(0.5f);
            EXPECT_FALSE(item->isVisible());
        }
    // 60 moves are more than the 51 needed to take the layer from 1 to 255.
    drag("pentou1", layer("faqian_2"), 60);
    EXPECT_EQ(layer("faqian_2")->getOpacity(), 255);
    drag("xifashui", child(layer("paopao"), "paopao", 1));
    showPage(2);
    drag("hufasu", child(layer("paopao"), "paopao", 3));
    advance(0.6f);
    // The shower goes to the very heap the conditioner has just lathered, and only after a pause;
    // a heap without lather would give it nothing to rinse.
    drag("pentou2", child(layer("paopao"), "paopao", 3), 2);
    drag("chuifengji", layer("faqian_3"), 60);
    EXPECT_EQ(layer("faqian_3")->getOpacity(), 255);
    showPage(3);
    drag("jiandao", child(layer("luanfa"), "luanfa_chang", 1));
    // Uses the twin with the tag the scissors have just cut; another twin would still be hidden.
    drag("shuzi", child(layer("luanfa"), "luanfa_duan", 1));
    EXPECT_FALSE(TikoButtonLayer::getInstance()->getNextVisible());
    drag("yingyangji", layer("faqian_3"), 5);
    for (bool used : box->getUsedTools()) EXPECT_TRUE(used);
    EXPECT_TRUE(TikoButtonLayer::getInstance()->getNextVisible());
    int ends = 0;
    for (Node* c : box->getChildren()) ends += dynamic_cast<StepEndView*>(c) != nullptr;
    EXPECT_EQ(ends, 1);
    advance(3.f);
}

// The first node named name anywhere below root.
Node* findNamed(Node* root, const std::string& name) {
    // Allows a null root, so a caller can pass on a lookup that may have failed. The search goes
    // down each child's whole branch before the next sibling, so a deep match in an early branch
    // wins over a shallow one in a later branch.
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* c : root->getChildren())
        if (Node* found = findNamed(c, name)) return found;
    return nullptr;
}

TEST_F(WashTest, FromTheMapThroughTheWholeStageAndNextBackToTheMap) {
    TikoSceneTable::setTestBuilder(nullptr);        // the game's own pages
    TikoLocalManager::getInstance()->onReadLocal();  // every map entry open
    TikoScreenManager* screen = TikoScreenManager::getInstance();
    screen->changeScene(SCENE_MAP, false);
    frames(1);
    // The map is taken as the last child of the main layer, the one added most recently. The
    // static_cast below is unchecked and relies on that.
    Node* map = TikoMainLayer::getInstance()->getChildren().back();
    Node* entry = nullptr;
    for (Node* c : static_cast<TikoBaseView*>(map)->getUINode()->getChildren())
        if (c->getName() == "step" && c->getTag() == 1) entry = c;
    ASSERT_NE(entry, nullptr);
    tap(centreOf(entry));
    advance(0.35f);
    ASSERT_EQ(screen->getCurrentScene(), SCENE_MASK);
    // The pointer from SetUp belongs to the page shown before the scene changes, so it is cleared
    // before the new one is looked for. The search goes on for up to 50 x 0.1 = 5 s.
    page = nullptr;
    for (int i = 0; i < 50 && !page; ++i) {
        advance(0.1f);  // behind the loading cover
        for (Node* c : TikoMainLayer::getInstance()->getChildren())
            if (auto* wash = dynamic_cast<MaskView*>(c)) page = wash;
    }
    for (Node* c : TikoMainLayer::getInstance()->getChildren())
        if (auto* wash = dynamic_cast<MaskView*>(c)) page = wash;
    ASSERT_NE(page, nullptr) << TikoMainLayer::getInstance()->getChildrenCount();
    // Without this, tool and showPage would go on working on the box of the old page.
    box = page->getToolView();
    advance(3.f);
    EXPECT_FALSE(TikoButtonLayer::getInstance()->getNextVisible());

    // One drag with each of the nine tools is enough to finish, however little of the washing is
    // done: a single leaf, one heap, one strand.
    drag("niezi", child(ui(), "shuye", 2));
    drag("pentou1", layer("faqian_2"), 60);
    drag("xifashui", child(layer("paopao"), "paopao", 4));
    showPage(2);
    drag("hufasu", child(layer("paopao"), "pao", 9));
    advance(0.6f);
    drag("pentou2", child(layer("paopao"), "pao", 9));
    drag("chuifengji", layer("faqian_3"), 60);
    showPage(3);
    drag("jiandao", child(layer("luanfa"), "luanfa_chang", 2));
    drag("shuzi", child(layer("luanfa"), "luanfa_duan", 2));
    drag("yingyangji", layer("faqian_3"));
    ASSERT_TRUE(TikoButtonLayer::getInstance()->getNextVisible());
    advance(2.f);

    Node* next = findNamed(TikoButtonLayer::getInstance(), "next");
    ASSERT_NE(next, nullptr);
    tap(centreOf(next));
    // Waits up to 10 s for the map but stops as soon as it is reached, so the length of the change
    // is not fixed here.
    for (int i = 0; i < 100 && screen->getCurrentScene() != SCENE_MAP; ++i) advance(0.1f);
    EXPECT_EQ(screen->getCurrentScene(), SCENE_MAP);
}

TEST_F(WashTest, EnteringAgainStartsFromUntidyHairWithNextHidden) {
    // Leaves the old page halfway, with the wet front at 101 and the untidy one at 155, so the 1
    // and 255 expected below cannot be leftovers.
    drag("pentou1", layer("faqian_2"), 20);
    // Set by hand because the stage has not been finished. The button is then known to be visible,
    // and only the new page can have hidden it again.
    TikoButtonLayer::getInstance()->setNextVisible(true);
    page->removeFromParent();
    page = MaskView::create();
    TikoMainLayer::getInstance()->addChild(page);
    box = page->getToolView();
    EXPECT_EQ(layer("faqian_1")->getOpacity(), 255);
    EXPECT_EQ(layer("faqian_2")->getOpacity(), 1);
    EXPECT_FALSE(TikoButtonLayer::getInstance()->getNextVisible());
    for (bool used : box->getUsedTools()) EXPECT_FALSE(used);
}

// The stage at its milestones, drawn when WASH_SHOTS names a folder.
TEST_F(WashTest, TheHairStatesAndALatherAreDrawn) {
    const char* dir = std::getenv("WASH_SHOTS");
    if (!dir) GTEST_SKIP() << "set WASH_SHOTS to draw";
    const Size size = window();
    std::unique_ptr<Renderer> renderer =
        Renderer::createHeadless(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!renderer) GTEST_SKIP() << "no headless renderer here";
    const std::string suffix = "_" + std::to_string(static_cast<int>(size.width)) + "x" +
                               std::to_string(static_cast<int>(size.height));
    auto shot = [&](const std::string& name) {
        // Runs two frames before each picture so that changes made just before are in the scene
        // when it is drawn.
        frames(2);
        renderer->drawScene(scene);
        renderer->saveFrame(std::string(dir) + "/wash_" + name + suffix + ".png");
    };
    shot("untidy");
    // The heaps carry two names under one run of tags: 1 to 6 are paopao, 7 to 14 are pao.
    for (int tag = 1; tag <= 6; ++tag) drag("xifashui", child(layer("paopao"), "paopao", tag));
    for (int tag = 7; tag <= 14; ++tag) drag("xifashui", child(layer("paopao"), "pao", tag));
    advance(0.6f);
    shot("lather");
    showPage(2);
    shot("wet");
    showPage(3);
    shot("dried");
    // The seven tools not used so far; xifashui has already done the lather. With yingyangji after
    // them all nine are used, which the last picture needs.
    const char* others[] = {"niezi", "pentou1", "hufasu", "pentou2", "chuifengji", "jiandao", "shuzi"};
    const int pageOf[] = {1, 1, 2, 2, 2, 3, 3};
    for (int i = 0; i < 7; ++i) {
        showPage(pageOf[i]);
        drag(others[i], nullptr);
    }
    showPage(3);
    drag("yingyangji", layer("faqian_3"), 3);
    advance(1.f);
    shot("complete");
    // The renderer goes first and the cached textures after it, so that a later test loads its
    // pictures afresh and does not meet ones drawn by a renderer that is gone.
    renderer.reset();
    TextureCache::getInstance().removeAllTextures();
}

TEST_F(WashTest, AFrameOfADragIsDrawn) {
    std::unique_ptr<Renderer> renderer = Renderer::createHeadless(768, 1024);
    if (!renderer) GTEST_SKIP() << "no headless renderer here";
    showPage(2);
    drag("hufasu", child(layer("paopao"), "paopao", 2));
    drag("hufasu", child(layer("paopao"), "pao", 8));
    lift("chuifengji");
    work("chuifengji", centreOf(layer("faqian_3")), 20);
    // Lets the spray run for a while with the drag still held, so the frame has the copy and its
    // particles in it.
    frames(30);
    renderer->drawScene(scene);
    Image frame = renderer->readPixels();
    if (const char* dir = std::getenv("WASH_SHOTS")) renderer->saveFrame(std::string(dir) + "/wash_drag_768x1024.png");
    int lit = 0;
    for (int y = 0; y < 1024; y += 8)
        for (int x = 0; x < 768; x += 8) {
            const Color4B c = frame.getPixel(x, y);
            if (c.r + c.g + c.b > 60) ++lit;
        }
    // Sampling every 8 points gives 96 x 128 = 12288 samples, and at least nine tenths must be
    // lit, so more than 11059. A sample counts as lit when its three colours add up to more than
    // 60.
    EXPECT_GT(lit, 96 * 128 * 9 / 10) << "the page covers the window";
    up(Vec2(600, 700));
    renderer.reset();
    TextureCache::getInstance().removeAllTextures();
}

// Whether a world point falls on an opaque part of a sprite's picture.
bool onPicture(Node* node, const Vec2& world) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    // Tests the visible flag but not the opacity. A hair layer resting at opacity 1 still counts,
    // which lets a test look at every hair state without washing.
    if (!sprite || !sprite->getTexture() || !sprite->isVisible()) return false;
    const Image& image = sprite->getTexture()->getImage();
    const Size size = sprite->getContentSize();
    // Works in the sprite's own space, so its place, scale and turn on the page are already
    // accounted for.
    const Vec2 local = sprite->convertToNodeSpace(world);
    if (local.x < 0 || local.y < 0 || local.x >= size.width || local.y >= size.height) return false;
    const int x = static_cast<int>(local.x * static_cast<float>(image.getWidth()) / size.width);
    const int y = static_cast<int>((size.height - local.y) * static_cast<float>(image.getHeight()) / size.height);
    // Asks for more than half opacity, so the soft rim of a picture does not count as being on it.
    return image.getPixel(x, y).a > 128;
}

}  // namespace

// The leaves and bugs were placed on the untidy hair only: wet hair lies
// flatter, and they hung in the air above her head.
TEST_F(WashTest, EveryLeafAndBugSitsOnTheHairInEachState) {
    Node* girl = layer("ren");
    for (int state = 1; state <= 3; ++state) {
        Node* front = layer("faqian_" + std::to_string(state));
        Node* back = layer("fahou_" + std::to_string(state));
        for (Node* item : ui()->getChildren()) {
            if (item->getName() != "shuye" && item->getName() != "chongzi") continue;
            const Vec2 at = centreOf(item);
            // On the back hair the girl's own picture must not cover the spot, or the item would
            // sit on her face or body and not on hair.
            const bool onHair = onPicture(front, at) || (onPicture(back, at) && !onPicture(girl, at));
            EXPECT_TRUE(onHair) << item->getName() << " " << item->getTag() << " in hair state " << state;
        }
    }
}

// The shower, the dryer and the sprayer kept spraying while their copy
// flew home after the finger let go, though their sound had stopped.
TEST_F(WashTest, ACopyFliesHomeWithItsSprayStopped) {
    const struct {
        const char* tool;
        int page;
    } sprays[] = {{"pentou1", 1}, {"pentou2", 2}, {"chuifengji", 2}, {"yingyangji", 3}};
    for (const auto& s : sprays) {
        showPage(s.page);
        const Vec2 at = lift(s.tool);
        Node* flying = dropView();
        ASSERT_NE(flying, nullptr) << s.tool;
        ParticleSystem* spray = nullptr;
        // Searches all the children, so the spray is found whatever else hangs on the copy.
        for (Node* c : flying->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(c)) spray = p;
        ASSERT_NE(spray, nullptr) << s.tool;
        EXPECT_TRUE(spray->isActive()) << s.tool;
        up(at);
        advance(0.1f);  // still on its way home
        // The same node must still be flying, otherwise a stopped spray would prove nothing; the
        // copy would just have been removed.
        EXPECT_EQ(dropView(), flying) << s.tool;
        EXPECT_FALSE(spray->isActive()) << s.tool;
        advance(0.4f);
        EXPECT_EQ(dropView(), nullptr) << s.tool;
    }
}

// A tap on a tool did nothing but click: a child who taps saw no answer.
TEST_F(WashTest, ATappedToolHopsOnceInPlaceAndWashesNothing) {
    Node* t = tool("pentou1");
    const Vec2 home = t->getPosition();
    // The tool's position is in its parent's space, while touches are given in world points.
    const Vec2 at = t->getParent()->convertToWorldSpace(home);
    down(at);
    // Lifting 10 points to the side still counts as a tap.
    up(at + Vec2(10, 0));
    down(at);  // a second tap during the hop does not stack another
    up(at);
    advance(0.15f);
    EXPECT_GT(t->getPositionY(), home.y) << "in the air";
    // An upper limit as well as a lower one: 0.15 s into the hop, the second tap must not have
    // sent the tool far beyond a single hop's height.
    EXPECT_LT(t->getPositionY(), home.y + 2.f * MaskToolView::kTapHopHeight);
    advance(0.3f);
    EXPECT_EQ(t->getPosition(), home) << "back on its mat";
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(dropView(), nullptr);
    EXPECT_EQ(layer("faqian_2")->getOpacity(), 1);
    for (bool used : box->getUsedTools()) EXPECT_FALSE(used);
}

// After 10 s without a touch a hand shows once how to lift a tool not used
// yet: from its middle, up out of the box; any touch hides it, and a touch
// before then starts the 10 s again.
TEST_F(WashTest, AnIdleChildIsShownOnceHowToLiftAnUnusedTool) {
    // Each case sets its own last touch, and showsAfter is counted from the moment before()
    // returns. With 10 s of idling the three waits are 7, 10 and 9.6 s.
    struct Case {
        const char* what;
        std::function<void()> before;  // at 3 s, when the entry slide has settled
        const char* tool;              // where the hand shows
        float showsAfter;              // seconds after the last touch (or the page's start)
    } const cases[] = {
        {"no touch at all", [] {}, "niezi", TikoIdleHint::kIdleSeconds - 3.f},
        {"a tap on the page at 3 s", [this] { tap(Vec2(384, 700)); }, "niezi", TikoIdleHint::kIdleSeconds},
        // The drag ends 0.4 s before the look; the count starts as the finger lifts.
        {"the tweezers used", [this] { drag("niezi", nullptr); }, "pentou1", TikoIdleHint::kIdleSeconds - 0.4f},
    };
    // Looks the hand up by name each time, so a hand already removed gives null and not a stale
    // pointer.
    auto hand = [] { return TikoEffectLayer::getInstance()->getChildByName(TikoIdleHint::kHandName); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both layers are emptied so that neither the page nor a hand from the case before can
        // answer for this one.
        TikoMainLayer::getInstance()->removeAllChildren();
        TikoEffectLayer::getInstance()->removeAllChildren();
        page = MaskView::create();
        TikoMainLayer::getInstance()->addChild(page);
        box = page->getToolView();
        advance(3.f);
        c.before();
        // Looks 0.1 s before and 0.1 s after the due time: for the first case nothing at 6.9 s, a
        // hand at 7.1 s.
        advance(c.showsAfter - 0.1f);
        EXPECT_EQ(hand(), nullptr) << "too early";
        advance(0.2f);
        Node* shown = hand();
        ASSERT_NE(shown, nullptr);
        const Rect at = TouchArea::windowBox(tool(c.tool));
        EXPECT_NEAR(shown->getPositionX(), at.getMidX(), 1.f);
        EXPECT_NEAR(shown->getPositionY(), at.getMidY(), 1.f);
        advance(0.6f);
        EXPECT_GT(shown->getPositionY(), at.getMidY() + 50.f) << "it pulls up out of the box";
        tap(Vec2(384, 700));
        EXPECT_EQ(hand(), nullptr) << "a touch hides it";
        // Three more idle spells pass, long enough for the hand to return if the touch had merely
        // restarted the count.
        advance(3.f * TikoIdleHint::kIdleSeconds);
        EXPECT_EQ(hand(), nullptr) << "once per page";
    }
}
