// The dragged copy: the calling order of one drag through a paged box, the
// copy's geometry (anchor, growth, place under the finger, flight home), what
// the landing does to the drop node and its shadows, the trail, and copies of
// each kind of node.
#include <cmath>
#include <string>

#include "KitFixture.h"
#include "core/TikoMainLayer.h"
#include "core/TikoEffectLayer.h"
#include "engine/render/MotionStreak.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {

// Drives the dragged copy in two ways. DragTest sends touches to a paged box at two window sizes
// and follows the chain from touch to hooks to copy, trail and flight home. DropViewTest skips the
// touches and calls the box's own methods, in the order a drag needs: setDropNode, onDropBegin,
// then onRemoveDropView and 0.3 s for the copy to land. The drop node is the state these steps
// share; it stays set until the landing clears it, so a box used for several drags must be given
// it again after each landing.
struct Window {
    float w, h;
};

// Runs its test once for each window size. The base SetUp comes first because it selects the asset
// tree that the scene and the boxes then load from.
class DragTest : public KitFixture, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        openWindow(GetParam().w, GetParam().h);
    }
};

TEST_P(DragTest, OneDragCallsItsHooksInOrderAndTheCopyFliesHome) {
    PagedBox* box = addPagedBox();
    Node* huasa = tool(box, "huasa");
    // Shadows all bear the same name, so the tool's tag picks out the one that belongs to it.
    Node* shadow = tool(box, "yingzi", huasa->getTag());
    const float s = fitScale();
    // The drag distance grows with the fit scale: 60 at 768 x 1024, and 60 * 1.40625 = 84.375 at
    // 1080 x 2400. Half of it must not start a drag and the whole must, so the limit lies between
    // the two.
    const float t = 60.f * s;
    const Vec2 start = where(huasa);

    down(start);
    EXPECT_TRUE(box->calls.empty()) << "a paged box asks only once the finger has moved away";
    move(start + Vec2(0.f, t / 2.f));
    EXPECT_TRUE(box->calls.empty());
    EXPECT_EQ(dropView(), nullptr);
    const Vec2 grab = start + Vec2(0.f, t);
    move(grab);
    // The move that starts the drag is reported as "began" alone; "moved" first comes with the
    // next one.
    ASSERT_EQ(box->calls, (std::vector<std::string>{"began"}));
    EXPECT_EQ(played("anniuA.mp3"), 1);

    // The copy: under the finger, held at (0.8, 0.2), at 0.8 of the fit scale, above everything.
    auto* copy = dynamic_cast<Sprite*>(dropView());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, box->getDropingView());
    EXPECT_EQ(copy->getTexture(), static_cast<Sprite*>(huasa)->getTexture());
    EXPECT_EQ(copy->getLocalZOrder(), 100);
    EXPECT_FLOAT_EQ(copy->getAnchorPoint().x, 0.8f);
    EXPECT_FLOAT_EQ(copy->getAnchorPoint().y, 0.2f);
    EXPECT_FLOAT_EQ(copy->getPosition().x, grab.x);
    EXPECT_FLOAT_EQ(copy->getPosition().y, grab.y);
    // The copy starts smaller than the tool it stands for: at 1080 x 2400 that is 1.40625 * 0.8 =
    // 1.125.
    EXPECT_FLOAT_EQ(copy->getScale(), s * 0.8f);
    EXPECT_FALSE(huasa->isVisible());
    EXPECT_FALSE(shadow->isVisible());
    ASSERT_NE(box->getStreak(), nullptr);
    EXPECT_FLOAT_EQ(box->getStreak()->getStrokeWidth(), s * 10.f);
    EXPECT_FLOAT_EQ(box->getStreak()->getFadeTime(), 1.f);
    EXPECT_FLOAT_EQ(box->getStreak()->getMinSegment(), 1.f);

    // It overshoots while growing (ease back-out) and settles at s after 0.5 s.
    advance(0.25f);
    EXPECT_GT(copy->getScale(), s * 0.8f);
    advance(0.25f);
    EXPECT_FLOAT_EQ(copy->getScale(), s);

    // Every later move: the hook, the copy and its trail under the finger.
    const Vec2 over(GetParam().w * 0.5f, GetParam().h * 0.6f);
    // Four steps give exactly four "moved" entries, as moveSteps does not send its starting point
    // again.
    moveSteps(grab, over, 4);
    EXPECT_EQ(box->calls, (std::vector<std::string>{"began", "moved", "moved", "moved", "moved"}));
    EXPECT_FLOAT_EQ(copy->getPosition().x, over.x);
    EXPECT_FLOAT_EQ(copy->getPosition().y, over.y);
    EXPECT_EQ(box->getStreak()->getPosition(), copy->getPosition());

    up(over);
    EXPECT_EQ(box->calls, (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));
    // The trail goes as soon as the finger lifts, while the copy still has its flight ahead.
    EXPECT_EQ(box->getStreak(), nullptr);
    EXPECT_EQ(streaksOnEffectLayer(), 0);

    // Home in 0.3 s, in a straight line to the tool's place in the window.
    const Vec2 home = where(huasa);
    // Half of the 0.3 s flight. At constant speed the copy is then at the midpoint, which an eased
    // flight would in general not match in time or a curved one in place.
    advance(0.15f);
    EXPECT_NEAR(copy->getPosition().x, (over.x + home.x) / 2.f, 1e-3);
    EXPECT_NEAR(copy->getPosition().y, (over.y + home.y) / 2.f, 1e-3);
    EXPECT_FALSE(huasa->isVisible()) << "the tool shows only when its copy has landed";
    // Eight more frames leave the copy in the air and the ninth lands it, which pins the landing
    // to a single frame.
    frames(8);
    ASSERT_EQ(dropView(), copy);
    EXPECT_EQ(box->getDropNode(), huasa) << "the drop node stays set during the flight";
    frames(1);
    EXPECT_EQ(dropView(), nullptr);
    EXPECT_EQ(box->getDropingView(), nullptr);
    EXPECT_EQ(box->getDropNode(), nullptr);
    EXPECT_TRUE(huasa->isVisible());
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(played("click_btn.mp3"), 0) << "a drag is no tap";
}

// The sizes are cast to int because std::to_string of a float writes a decimal point, which a
// gtest name may not contain. The names become 768x1024 and 1080x2400.
INSTANTIATE_TEST_SUITE_P(Windows, DragTest, ::testing::Values(Window{768, 1024}, Window{1080, 2400}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::to_string(int(info.param.w)) + "x" + std::to_string(int(info.param.h));
                         });

// The window has the design's own size, so the fit scale is 1 and expected values need no scaling.
class DropViewTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        openWindow(768, 1024);
    }
    static Touch* touchAt(const Vec2& p) { return Touch::create(1, p); }
};

// What the landing does, after onDropBegin with visible and onRemoveDropView with landing.
TEST_F(DropViewTest, TheLandingShowsHidesOrLeavesTheDropNode) {
    // landing is an int so that the table can hold 2 and 7, which are cast to DROP_NODE_VISIBLE
    // below.
    struct Case {
        bool visibleDuringDrag;
        int landing;
        bool toolAfter, shadowAfter;
    } cases[] = {
        {false, DROP_NODE_SHOW, true, true},   // both come back
        {false, DROP_NODE_HIDE, false, false},  // the tool stays hidden, its shadow as it was
        {true, DROP_NODE_HIDE, false, true},    // hidden on landing; the shadow never went
        {true, DROP_NODE_SHOW, true, true},
        {false, 2, false, false},               // any other value: nothing changes
        {true, 7, true, true},
    };
    PlainBox* box = addPlainBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.visibleDuringDrag << " " << c.landing);
        // One box serves all the rounds, and a round may end with tool and shadow hidden, as the
        // second does. The third expects both visible during its drag, so the tools are set up
        // anew before they are looked up.
        box->onInitTool();
        Node* xifa = tool(box, "xifa");
        Node* shadow = tool(box, "yingzi", xifa->getTag());
        box->setDropNode(xifa);
        box->onDropBegin(touchAt(Vec2(300, 500)), "", c.visibleDuringDrag, false);
        EXPECT_EQ(xifa->isVisible(), c.visibleDuringDrag);
        EXPECT_EQ(shadow->isVisible(), c.visibleDuringDrag);
        // Called directly, without onDropEnd, so that each round chooses its own landing value
        // instead of the one in the box's plan.
        box->onRemoveDropView(static_cast<DROP_NODE_VISIBLE>(c.landing));
        advance(0.3f);
        EXPECT_EQ(dropView(), nullptr);
        EXPECT_EQ(box->getDropNode(), nullptr);
        EXPECT_EQ(xifa->isVisible(), c.toolAfter);
        EXPECT_EQ(shadow->isVisible(), c.shadowAfter);
    }
}

TEST_F(DropViewTest, ANewDragRemovesTheTrailOfAnEarlierOneFirst) {
    PlainBox* box = addPlainBox();
    box->setDropNode(tool(box, "niezi"));
    box->onDropBegin(touchAt(Vec2(100, 400)), "", true, true);
    // A weak pointer watches the trail without keeping it alive, so it turns null once the trail
    // is destroyed. A plain pointer would dangle and could not be checked.
    WeakPtr<MotionStreak> first(box->getStreak());
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->getParent(), TikoEffectLayer::getInstance());

    // An earlier drag's trail that was never ended goes before the new one is made.
    box->onDropBegin(touchAt(Vec2(200, 400)), "", true, true);
    // The first trail has left the tree but can still be reached, since no frame has ended yet.
    EXPECT_EQ(first->getParent(), nullptr);
    ASSERT_NE(box->getStreak(), nullptr);
    EXPECT_NE(box->getStreak(), first.get());
    EXPECT_EQ(streaksOnEffectLayer(), 1);
    EXPECT_EQ(box->getStreak()->getPosition(), Vec2(200, 400));
    frames(1);
    EXPECT_EQ(first.get(), nullptr) << "the old trail is destroyed at the end of the frame";

    // A drag without a trail still removes the old one.
    box->onDropBegin(touchAt(Vec2(300, 400)), "", true, false);
    EXPECT_EQ(box->getStreak(), nullptr);
    EXPECT_EQ(streaksOnEffectLayer(), 0);
}

TEST_F(DropViewTest, TheCopyOfEachKindOfNode) {
    PlainBox* box = addPlainBox();
    Sprite* sprite = Sprite::create("2/2/toushi_ui1.png");
    sprite->setAnchorPoint(Vec2(0.25f, 0.75f));
    // Values differ from the defaults, and the two scales from each other, so a property that was
    // left out or an x and y that were swapped would show.
    sprite->setScale(1.5f, 0.5f);
    sprite->setOpacity(120);
    sprite->setVisible(false);
    sprite->setPosition(40, 50);
    Sprite* copy = box->addReaderDropView(sprite);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), sprite->getTexture());
    EXPECT_EQ(copy->getAnchorPoint(), sprite->getAnchorPoint());
    EXPECT_FLOAT_EQ(copy->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getScaleY(), 0.5f);
    EXPECT_EQ(copy->getOpacity(), 120);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->getPosition(), Vec2(40, 50));
    EXPECT_EQ(copy->getParent(), nullptr) << "a detached copy";

    // A plain holder: its box only, not its place.
    Node* holder = Node::create();
    holder->setAnchorPoint(Vec2(0.5f, 0.5f));
    holder->setContentSize(Size(30, 20));
    // Place and scale are set only to prove that the copy ignores them: it must come back at the
    // origin with scale 1.
    holder->setPosition(70, 80);
    holder->setScale(3.f);
    Sprite* box2 = box->addReaderDropView(holder);
    ASSERT_NE(box2, nullptr);
    EXPECT_EQ(box2->getTexture(), nullptr);
    EXPECT_EQ(box2->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(box2->getContentSize(), Size(30, 20));
    EXPECT_EQ(box2->getPosition(), Vec2());
    EXPECT_FLOAT_EQ(box2->getScale(), 1.f);

    // A render texture: a picture of its contents, anchored like its inner sprite.
    RenderTexture* target = RenderTexture::create(16, 8);
    ASSERT_NE(target, nullptr);
    // The anchor is set on the inner sprite, not on the render texture node, because that is where
    // the copy takes it from. The position below is the node's own.
    target->getSprite()->setAnchorPoint(Vec2(0.1f, 0.9f));
    target->setPosition(5, 6);
    Sprite* picture = box->addReaderDropView(target);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getTexture(), nullptr);
    EXPECT_NE(picture->getTexture(), target->getTexture()) << "frozen, not live";
    EXPECT_EQ(picture->getContentSize(), Size(16, 8));
    EXPECT_EQ(picture->getAnchorPoint(), Vec2(0.1f, 0.9f));
    EXPECT_EQ(picture->getPosition(), Vec2(5, 6));

    EXPECT_EQ(box->addReaderDropView(nullptr), nullptr);
}

// "" copies the drop node's children; "reader" also their children; a file is a picture alone.
TEST_F(DropViewTest, TheThreeWaysOfMakingTheDraggedCopy) {
    PlainBox* box = addPlainBox();
    Node* penwu = tool(box, "penwu");
    Sprite* nozzle = Sprite::create("2/2/yanse_ui1.png");
    nozzle->addChild(Sprite::create("common/page_c.png"));
    penwu->addChild(nozzle);
    RenderTexture* label = RenderTexture::create(8, 8);
    penwu->addChild(label);

    // children counts the copy's direct children and nozzleChildren those one level further down.
    // The nozzle has one child of its own, so "" gives 2 and 0 while "reader" gives 2 and 1.
    struct Case {
        const char* file;
        bool sameTexture;
        size_t children, nozzleChildren;
    } cases[] = {{"", true, 2, 0}, {"reader", true, 2, 1}, {"common/streak.png", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Needed in every round, because the landing at the end of the round before cleared the
        // drop node.
        box->setDropNode(penwu);
        box->onDropBegin(touchAt(Vec2(400, 600)), c.file, true, false);
        auto* copy = dynamic_cast<Sprite*>(dropView());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getTexture() == static_cast<Sprite*>(penwu)->getTexture(), c.sameTexture);
        ASSERT_EQ(copy->getChildrenCount(), c.children);
        // A copy made from a file has no children, so indexing them would read past the end. In
        // the other two cases the order is that of penwu: nozzle first, label second.
        if (c.children > 0) {
            EXPECT_EQ(copy->getChildren()[0]->getChildrenCount(), c.nozzleChildren);
            EXPECT_EQ(copy->getChildren()[1]->getChildrenCount(), 0u) << "a render texture's copy is one picture";
        }
        if (std::string(c.file) == "common/streak.png") {
            EXPECT_EQ(copy->getContentSize(), Size(32, 32));
        }
        box->onRemoveDropView(DROP_NODE_SHOW);
        // Lets the copy land before the next round; otherwise dropView could still find the old
        // one.
        advance(0.3f);
        ASSERT_EQ(dropView(), nullptr);
    }
}

TEST_F(DropViewTest, ADragWithoutADropNodeMakesNoCopy) {
    PlainBox* box = addPlainBox();
    // A trail is asked for but not made either, as there is no copy for it to follow.
    box->onDropBegin(touchAt(Vec2(100, 100)), "", false, true);
    EXPECT_EQ(dropView(), nullptr);
    EXPECT_EQ(box->getStreak(), nullptr);
    // Has no check of its own: the point is that a move with neither copy nor trail gets through.
    box->onDropMove(touchAt(Vec2(120, 100)));
    box->onRemoveDropView(DROP_NODE_SHOW);  // nothing to fly: lands at once, harmlessly
    EXPECT_EQ(box->getDropNode(), nullptr);
}

TEST_F(DropViewTest, ACopyStillFlyingWhenItsBoxGoesLandsHarmlessly) {
    PlainBox* box = addPlainBox();
    Node* niezi = tool(box, "niezi");
    box->setDropNode(niezi);
    box->onDropBegin(touchAt(Vec2(500, 700)), "", false, true);
    box->onRemoveDropView(DROP_NODE_SHOW);
    // A third of the way through the flight, so the copy is still in the air when its box is
    // removed.
    advance(0.1f);
    box->removeFromParentAndCleanup(true);
    // Lets the removal of the box take effect before the flight is over. The 0.3 s that follow
    // outlast the 0.2 s still to fly, so the landing happens with the box gone.
    frames(1);
    advance(0.3f);
    EXPECT_EQ(dropView(), nullptr);
}

}  // namespace
