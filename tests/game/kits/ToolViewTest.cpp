// The tool box: the drag threshold of horizontal and vertical boxes, taps
// within 50 points, drags asked for at once on touch down, the lid rule, the
// remembered homes, the tap reaction, the hopping hint and a locked tool.
#include "KitFixture.h"
#include "app/TestReset.h"
#include "core/TikoMainLayer.h"
#include "core/TikoUiLayer.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "locks/TikoLockManager.h"

using namespace engine;

namespace {

class ToolViewTest : public KitFixture {};

// A box at the bottom drags only upwards, a box at a side only leftwards,
// each by 60 x the fit scale; however far the finger goes otherwise.
TEST_F(ToolViewTest, TheDragThresholdOfHorizontalAndVerticalBoxes) {
    struct Case {
        bool paged;     // a paged box (horizontal) or a plain box set to TOOL_DROP_MOVE
        bool vertical;  // plain boxes only
        float dx, dy;   // in units of the threshold t, or points when far
        bool drags;
    } cases[] = {
        {true, false, 0.f, 1.f, true},          // up by exactly t
        {true, false, 0.f, 0.99f, false},       // almost
        {true, false, 6.f, 0.f, false},         // sideways, far to the right
        {true, false, -6.f, 0.5f, false},       // sideways and a little up
        {true, false, 0.f, -3.f, false},        // down
        {false, false, 0.f, 1.f, true},
        {false, false, -3.f, 0.f, false},
        {false, true, -1.f, 0.f, true},         // a side box: left by exactly t
        {false, true, -0.99f, 0.f, false},
        {false, true, 3.f, 0.f, false},         // right
        {false, true, 0.f, 4.f, false},         // up
    };
    struct Win {
        float w, h;
    } windows[] = {{768, 1024}, {1080, 2400}};
    for (const Win& win : windows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << win.w << "x" << win.h << " paged " << c.paged << " vertical "
                                              << c.vertical << " (" << c.dx << ", " << c.dy << ")");
            resetAllForTests();
            openWindow(win.w, win.h);
            TikoToolView* box = nullptr;
            std::vector<std::string>* calls = nullptr;
            if (c.paged) {
                PagedBox* paged = addPagedBox();
                box = paged;
                calls = &paged->calls;
            } else {
                PlainBox* plain = addPlainBox();
                plain->setDropType(TOOL_DROP_MOVE);
                plain->setIsVertical(c.vertical);
                box = plain;
                calls = &plain->calls;
            }
            const float t = 60.f * fitScale();
            const Vec2 start = where(tool(box, "xifa"));
            down(start);
            moveSteps(start, start + Vec2(c.dx * t, c.dy * t), 6);
            const bool dragged = !calls->empty() && calls->front() == "began";
            EXPECT_EQ(dragged, c.drags);
            up(start + Vec2(c.dx * t, c.dy * t));
            advance(0.5f);
            EXPECT_EQ(dropView(), nullptr);
        }
    }
}

// TOOL_DROP_TOUCH with onToolDropBegan answering false: a tap target. The
// release counts as a tap within 50 points in x and in y, whole points only.
TEST_F(ToolViewTest, ATapIsAReleaseWithin50Points) {
    struct Case {
        float dx, dy;
        bool tap;
    } cases[] = {
        {0, 0, true},     {50, 0, true},    {50.9f, 0, true},  {51, 0, false}, {0, -50.9f, true},
        {0, -51, false},  {-50, 50, true},  {-51, 10, false},  {20, 80, false}, {120, 0, false},
    };
    openWindow(768, 1024);
    PlainBox* box = addPlainBox();
    box->plan.answer = false;
    ASSERT_EQ(box->getDropType(), TOOL_DROP_TOUCH);
    const Vec2 start = where(tool(box, "huasa"));
    int taps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.dx << ", " << c.dy << ")");
        box->calls.clear();
        down(start);
        EXPECT_EQ(box->calls, (std::vector<std::string>{"began"})) << "asked at once, on touch down";
        moveSteps(start, start + Vec2(c.dx, c.dy), 3);
        up(start + Vec2(c.dx, c.dy));
        const std::vector<std::string> expected =
            c.tap ? std::vector<std::string>{"began", "click"} : std::vector<std::string>{"began"};
        EXPECT_EQ(box->calls, expected) << "a touch that never became a drag moves nothing";
        if (c.tap) ++taps;
        EXPECT_EQ(played("click_btn.mp3"), taps);
        EXPECT_EQ(dropView(), nullptr);
    }
}

TEST_F(ToolViewTest, WithDropTouchADragStartsOnTouchDown) {
    openWindow(768, 1024);
    PlainBox* box = addPlainBox();
    const Vec2 start = where(tool(box, "niezi"));
    down(start);
    EXPECT_EQ(box->calls, (std::vector<std::string>{"began"}));
    ASSERT_NE(dropView(), nullptr);
    EXPECT_EQ(box->getClickNode(), nullptr) << "cleared the moment the drag starts";
    move(start + Vec2(5, 5));
    up(start + Vec2(5, 5));
    EXPECT_EQ(box->calls, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(played("click_btn.mp3"), 0);
}

TEST_F(ToolViewTest, TouchesOffTheToolsAndOnShadowsOrSceneryAreNotClaimed) {
    openWindow(768, 1024);
    PlainBox* box = addPlainBox();
    Node* niezi = tool(box, "niezi");
    Sprite* scenery = Sprite::create("2/2/yanse_ui1.png");
    scenery->setName("noclick");
    scenery->setPosition(niezi->getPosition() + Vec2(0, 300));
    niezi->getParent()->addChild(scenery);
    const Vec2 shadow = where(tool(box, "yingzi", niezi->getTag())) - Vec2(0, 10);  // below the tool
    for (const Vec2& p : {Vec2(700, 900), where(scenery), shadow}) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
        down(p);
        up(p);
        EXPECT_TRUE(box->calls.empty());
        EXPECT_EQ(box->getClickNode(), nullptr);
    }
    // A hidden tool is not hit; nor is one on a page scrolled away.
    niezi->setVisible(false);
    down(where(niezi));
    up(where(niezi));
    EXPECT_TRUE(box->calls.empty());
}

// The lid rule on a group of boxes, plain tools and short names.
TEST_F(ToolViewTest, TheLidRule) {
    openWindow(768, 1024);
    PlainBox* box = PlainBox::create(R"({"version":1,"children":[{"name":"tool","children":[{"name":"he","children":[
        {"name":"hezi_kai","tag":1,"size":[10,10]},  {"name":"yingzi","tag":1,"size":[10,10]},
        {"name":"hezi_guan","tag":2,"size":[10,10]}, {"name":"yingzi","tag":2,"size":[10,10]},
        {"name":"tong_kai","tag":3,"size":[10,10]},  {"name":"tong_guan","tag":4,"size":[10,10]},
        {"name":"abc","tag":5,"size":[10,10]},       {"name":"yingzi","tag":5,"size":[10,10]},
        {"name":"kai","tag":6,"size":[10,10]},       {"name":"yingzi","tag":6,"size":[10,10]},
        {"name":"shuazi","tag":7,"size":[10,10]},    {"name":"yingzi","tag":7,"size":[10,10]}]}]}]})");
    TikoMainLayer::getInstance()->addChild(box);
    struct Case {
        const char* pressed;  // "" = null
        bool heziKai, heziGuan, tongKai, tongGuan;
        const char* openAfter;
    } cases[] = {
        {"", false, true, false, true, ""},
        {"hezi_guan", true, false, false, true, "hezi"},  // opens hezi, the others stay closed
        {"tong_guan", false, true, true, false, "tong"},  // opens tong, closes hezi
        {"tong_kai", false, true, false, true, "tong"},   // the open half closes it
        {"abc", false, true, false, true, "tong"},        // too short: as null
        {"kai", false, true, false, true, "tong"},
        {"shuazi", false, true, false, true, "tong"},     // no box of that name: all close
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        // Short names and their shadows are left as they are; the long plain tool's shadow follows it.
        tool(box, "abc")->setVisible(false);
        tool(box, "yingzi", 5)->setVisible(true);
        tool(box, "kai")->setVisible(true);
        tool(box, "yingzi", 6)->setVisible(false);
        tool(box, "shuazi")->setVisible(false);
        tool(box, "yingzi", 7)->setVisible(true);
        box->onDecodeHeZiState(*c.pressed ? tool(box, c.pressed) : nullptr);
        EXPECT_EQ(tool(box, "hezi_kai")->isVisible(), c.heziKai);
        EXPECT_EQ(tool(box, "hezi_guan")->isVisible(), c.heziGuan);
        EXPECT_EQ(tool(box, "tong_kai")->isVisible(), c.tongKai);
        EXPECT_EQ(tool(box, "tong_guan")->isVisible(), c.tongGuan);
        EXPECT_EQ(tool(box, "yingzi", 1)->isVisible(), c.heziKai);
        EXPECT_EQ(tool(box, "yingzi", 2)->isVisible(), c.heziGuan);
        EXPECT_FALSE(tool(box, "abc")->isVisible());
        EXPECT_TRUE(tool(box, "yingzi", 5)->isVisible());
        EXPECT_TRUE(tool(box, "kai")->isVisible());
        EXPECT_FALSE(tool(box, "yingzi", 6)->isVisible());
        EXPECT_FALSE(tool(box, "yingzi", 7)->isVisible());
        EXPECT_EQ(box->getOpenHeZiName(), c.openAfter);
    }
}

TEST_F(ToolViewTest, ToolsGoBackWhereTheyStoodWhenTheBoxEntered) {
    openWindow(768, 1024);
    PlainBox* box = addPlainBox();
    ASSERT_EQ(box->getToolPositions().size(), 18u) << "every tool and shadow of every group";
    EXPECT_EQ(box->getToolPositions()[1].name, "tool1niezi");
    EXPECT_EQ(box->getToolPositions()[1].tag, 1);
    Node* hufa = tool(box, "hufa");
    const Vec2 home = hufa->getPosition();
    hufa->setPosition(10, 20);
    hufa->setRotation(33.f);
    hufa->setVisible(false);
    hufa->setOpacity(40);
    hufa->setColor(Color3B(10, 20, 30));
    hufa->runAction(MoveBy::create(5.f, Vec2(100, 0)));
    // A tool that came after the box entered has no home: it only shows again.
    Sprite* late = Sprite::create("2/2/yanse_ui1.png");
    late->setName("late");
    late->setPosition(300, 400);
    late->setVisible(false);
    hufa->getParent()->addChild(late);

    box->onInitTool();
    EXPECT_EQ(hufa->getPosition(), home);
    EXPECT_FLOAT_EQ(hufa->getRotation(), 0.f);
    EXPECT_TRUE(hufa->isVisible());
    EXPECT_EQ(hufa->getOpacity(), 255);
    EXPECT_EQ(hufa->getColor(), Color3B::WHITE);
    EXPECT_EQ(hufa->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(late->getPosition(), Vec2(300, 400));
    EXPECT_TRUE(late->isVisible());
}

TEST_F(ToolViewTest, ATappedToolLiftsAndItsShadowHides) {
    openWindow(768, 1024);
    PlainBox* box = addPlainBox();
    box->plan.answer = false;
    Node* niezi = tool(box, "niezi");
    const Vec2 home = niezi->getPosition();
    box->onToolClickMove();  // no click node: nothing
    EXPECT_EQ(niezi->getNumberOfRunningActions(), 0u);
    down(where(niezi));
    up(where(niezi));
    ASSERT_EQ(box->getClickNode(), niezi);
    box->onToolClickMove();
    EXPECT_FALSE(tool(box, "yingzi", niezi->getTag())->isVisible());
    advance(0.1f);
    EXPECT_NEAR(niezi->getPositionY(), home.y + 15.f, 1e-3);
    advance(0.1f);
    EXPECT_FLOAT_EQ(niezi->getPositionY(), home.y + 30.f);
}

TEST_F(ToolViewTest, TheHintHopsTheFirstToolOfThatNameForEver) {
    openWindow(768, 1024);
    PlainBox* box = addPlainBox();
    Node* shuzi = tool(box, "shuzi");
    const Vec2 home = shuzi->getPosition();
    // A second tool of the same name further on is left alone.
    Sprite* twin = Sprite::create("2/2/yanse_ui1.png");
    twin->setName("shuzi");
    twin->setPosition(600, 700);
    tool(box, "penwu")->getParent()->addChild(twin);
    shuzi->setPosition(home + Vec2(0, 40));

    box->onForeverJumpTool("shuzi", true);  // reset: back home first
    EXPECT_EQ(shuzi->getPosition(), home);
    EXPECT_EQ(tool(box, "yingzi", shuzi->getTag())->getOpacity(), 0);
    for (int hop = 0; hop < 3; ++hop) {
        advance(0.25f);
        EXPECT_NEAR(shuzi->getPositionY(), home.y + 50.f, 1e-2) << hop;
        advance(0.25f);
        EXPECT_NEAR(shuzi->getPositionY(), home.y, 1e-2) << hop;
    }
    EXPECT_EQ(twin->getNumberOfRunningActions(), 0u);
    box->onInitTool();  // the hint stops
    EXPECT_EQ(shuzi->getNumberOfRunningActions(), 0u);
}

}  // namespace

namespace {

// A locked tool (named and tagged like a locked target style) wears a padlock
// from the moment its box enters; it never drags, and a tap on it asks the
// lock registry instead of the box.
TEST_F(ToolViewTest, ALockedToolWearsAPadlockAndATapAsksTheRegistry) {
    openWindow(768, 1024);
    PlainBox* box = PlainBox::create(pagedLayout());
    Node* locked = nullptr;
    for (Node* group : box->getToolContainer()->getChildren())
        if (Node* t = child(group, "huasa")) locked = t;
    ASSERT_NE(locked, nullptr);
    locked->setName("yangshi");
    locked->setTag(9);
    TikoMainLayer::getInstance()->addChild(box);
    ASSERT_NE(locked->getChildByName("lock_rewardvideo"), nullptr);
    EXPECT_EQ(tool(box, "niezi")->getChildByName("lock_rewardvideo"), nullptr) << "wash tools are free";

    TikoLockManager::getInstance()->setRewardVideoSuccess(true);
    const Vec2 at = where(locked);
    down(at);
    EXPECT_EQ(dropView(), nullptr) << "a locked tool does not drag";
    up(at);
    EXPECT_EQ(box->calls, (std::vector<std::string>{})) << "neither a drag nor the box's click";
    EXPECT_EQ(TikoLockManager::getInstance()->getOpenLock(), locked);
    EXPECT_NE(TikoUiLayer::getInstance()->getChildByName("video_loading"), nullptr);
}

}  // namespace
