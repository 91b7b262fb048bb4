// The view bases: hit tests, shadows, the pop-up animations and their exact
// timings, modal listeners served before pages drawn above them, the sound
// throttle and listeners across leaving and re-entering the stage.
#include "GameFixture.h"

#include "core/SUIView.h"
#include "core/TikoBaseView.h"
#include "core/TikoSoundManager.h"
#include "core/TikoUIView.h"
#include "core/TouchArea.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Sprite.h"

namespace {

using engine::Node;
using engine::Vec2;

// Counts the touches it is given and claims them when asked to.
template <class Base>
class Probe : public Base {
public:
    static Probe* create() { return Base::finishCreate(new Probe()); }
    // The count goes up before the answer is given, so a touch the probe refuses is still counted.
    // The re-entry test depends on that.
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return claim;
    }
    void onTouchEnded(engine::Touch*, engine::Event*) override { ++ended; }
    int began = 0;
    int ended = 0;
    bool claim = true;
};
using PageProbe = Probe<TikoBaseView>;
using ModalProbe = Probe<TikoUIView>;
using PromoProbe = Probe<SUIView>;

// A pop-up whose UI node holds n panels of scale 1.
TikoBaseView* makePopUp(int panels) {
    // The UI node is both a child and the linked node: the show and hide animations scale it or
    // its children. The pop-up comes back without a parent, and the caller puts it on stage with
    // addSUINode().
    TikoBaseView* popUp = TikoBaseView::create();
    Node* ui = Node::create();
    popUp->addChild(ui);
    popUp->setUINode(ui);
    for (int i = 0; i < panels; ++i) ui->addChild(Node::create());
    return popUp;
}

// The position is the lower left corner: a 40 x 40 box at (100, 100) has its middle at (120, 120).
Node* box(Node* parent, float x, float y, float w, float h) {
    Node* node = Node::create();
    node->setContentSize(engine::Size(w, h));
    node->setPosition(x, y);
    parent->addChild(node);
    return node;
}

class ViewBaseTest : public GameFixture {
protected:
    // The view goes into a scene that is already running, so the actions and listeners the tests
    // time and count are live from the start.
    void SetUp() override {
        GameFixture::SetUp();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        view = TikoBaseView::create();
        scene->addChild(view);
    }
    TikoBaseView* view = nullptr;
};

TEST_F(ViewBaseTest, HitTestRespectsVisibilityAndOpacity) {
    Node* parent = box(view, 100, 100, 0, 0);
    Node* target = box(parent, 10, 10, 50, 40);  // covers (110..160, 110..150) in the window
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 point;
        bool hit;
    };
    // Opacity hides a target only at exactly 0; at 1 it can still be hit. With the parent at scale
    // 2 the target covers 120..220 by 120..200, so (215, 195) hits although it lies outside the
    // unscaled box.
    const Case cases[] = {
        {"inside", [] {}, Vec2(120, 120), true},
        {"on the corner", [] {}, Vec2(160, 150), true},
        {"outside", [] {}, Vec2(161, 120), false},
        {"hidden", [&] { target->setVisible(false); }, Vec2(120, 120), false},
        {"hidden parent", [&] { parent->setVisible(false); }, Vec2(120, 120), false},
        {"opacity 0", [&] { target->setOpacity(0); }, Vec2(120, 120), false},
        {"opacity 1", [&] { target->setOpacity(1); }, Vec2(120, 120), true},
        {"scaled parent", [&] { parent->setScale(2.f); }, Vec2(215, 195), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes one property, so all four are put back first and no case inherits the
        // change of the one before.
        target->setVisible(true);
        target->setOpacity(255);
        parent->setVisible(true);
        parent->setScale(1.f);
        c.change();
        EXPECT_EQ(view->getIsClickNode(target, c.point), c.hit);
    }
    EXPECT_FALSE(view->getIsClickNode(nullptr, Vec2()));
}

// Two small widened buttons side by side on the 768 x 1024 window, where
// 48 dp is 89.6 points: each takes touches around its picture, a touch on
// one's picture is always that one's, and the ground between goes to the
// nearer; a control that is not widened keeps its picture's box.
TEST_F(ViewBaseTest, WidenedControlsShareTheGroundBetweenThem) {
    director()->setWinSize(engine::Size(768, 1024));
    // The points below are worked out from this size. Half of 89.6 is 44.8, so a's area runs from
    // 75.2 to 164.8 on both axes: y 78 is inside it and y 74 is not. If the minimum changes, the
    // points must be chosen again.
    ASSERT_NEAR(TouchArea::minPoints(), 89.6f, 0.01f);
    Node* a = box(view, 100, 100, 40, 40);  // middle (120, 120)
    Node* b = box(view, 150, 100, 40, 40);  // middle (170, 120)
    Node* plain = box(view, 400, 100, 40, 40);
    TouchArea::widen(a);
    TouchArea::widen(b);
    TouchArea::widen(b);  // twice is once
    // Widening hangs one child on the control, so the child count shows that the second call added
    // nothing.
    EXPECT_EQ(b->getChildrenCount(), 1u);
    struct Case {
        const char* what;
        Vec2 point;
        bool hitsA, hitsB;
    } const cases[] = {
        {"a's picture", {120, 120}, true, false},
        {"a's margin, left", {80, 120}, true, false},
        {"a's margin, below", {120, 78}, true, false},
        {"below a's area", {120, 74}, false, false},
        {"b's picture inside a's area", {155, 120}, false, true},
        {"between, nearer b", {147, 120}, false, true},
        {"between, nearer a", {143, 120}, true, false},
    };
    // Both controls are asked about the same point, so no touch may belong to two of them. The
    // ground is split at x 145, halfway between the pictures' edges at 140 and 150: 143 goes to a
    // and 147 to b.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view->getIsClickNode(a, c.point), c.hitsA);
        EXPECT_EQ(view->getIsClickNode(b, c.point), c.hitsB);
    }
    EXPECT_TRUE(view->getIsClickNode(plain, Vec2(420, 120)));
    EXPECT_FALSE(view->getIsClickNode(plain, Vec2(395, 120))) << "not widened: its picture only";
    // The point (155, 120) lies on b's picture and was b's in the table above. Hiding b is enough
    // to give it to a, so the neighbours are judged at the time of the touch.
    b->setVisible(false);
    EXPECT_TRUE(view->getIsClickNode(a, Vec2(155, 120))) << "a hidden neighbour leaves its ground";
    const engine::Rect area = TouchArea::touchBox(a);
    EXPECT_NEAR(area.size.width, 89.6f, 0.01f);
    EXPECT_NEAR(area.getMidX(), 120.f, 0.01f);
}

// The last argument is the full side of a square centred on the point: 20 reaches 10 to each side.
// From x 85 it ends at 95, short of the target's edge at 100. Opacity 0 rules out a hit even from
// the target's middle.
TEST_F(ViewBaseTest, RectHitTestNeedsOverlap) {
    Node* target = box(view, 100, 100, 50, 50);
    EXPECT_TRUE(view->getIsClickNodeRect(target, Vec2(95, 125), 20));  // the square reaches x 105
    EXPECT_FALSE(view->getIsClickNodeRect(target, Vec2(85, 125), 20));
    EXPECT_FALSE(view->getIsClickNode(target, Vec2(95, 125)));
    target->setOpacity(0);
    EXPECT_FALSE(view->getIsClickNodeRect(target, Vec2(125, 125), 20));
}

// A shadow is a child of the same parent that is named "yingzi" and has the tool's tag, and the
// first in child order wins. The node asked about is not left out of the search, so a shadow finds
// itself.
TEST_F(ViewBaseTest, ShadowIsTheFirstMatchingSibling) {
    Node* tool = box(view, 0, 0, 10, 10);
    tool->setTag(4);
    Node* other = box(view, 0, 0, 10, 10);
    other->setName("yingzi");
    other->setTag(3);
    Node* first = box(view, 0, 0, 10, 10);
    first->setName("yingzi");
    first->setTag(4);
    Node* second = box(view, 0, 0, 10, 10);
    second->setName("yingzi");
    second->setTag(4);
    EXPECT_EQ(view->getYingZi(tool), first);
    EXPECT_EQ(view->getYingZi(other), other);
    EXPECT_EQ(view->getYingZi(nullptr), nullptr);
    EXPECT_EQ(view->getYingZi(view), nullptr);  // its parent has no shadows
}

TEST_F(ViewBaseTest, TypeOneShowsAndHidesInHalfASecond) {
    TikoBaseView* popUp = makePopUp(0);
    // A scale other than 1 shows that the pop-up grows back to the scale it had before it was
    // shown, not to a fixed 1.
    popUp->getUINode()->setScale(0.8f);
    view->addSUINode(popUp, ADD_UI_NODE);
    EXPECT_EQ(popUp->getParent(), view);
    EXPECT_EQ(popUp->getLocalZOrder(), 100);
    EXPECT_EQ(popUp->getUINode()->getScale(), 0.f);
    // Half a second is 30 frames at 60 per second; one more lets the action finish.
    frames(31);
    EXPECT_FLOAT_EQ(popUp->getUINode()->getScale(), 0.8f);

    int calls = 0;
    // Closing takes the pop-up off its parent, so this reference keeps it alive for the checks
    // that follow.
    popUp->retain();
    view->removeSUINode(popUp, ADD_UI_NODE, [&] { ++calls; });
    view->removeSUINode(popUp, ADD_UI_NODE, [&] { ++calls; });  // already closing: ignored
    EXPECT_TRUE(popUp->getIsClose());
    // The first 29 frames stop just short of the 30 the closing takes, so neither callback nor
    // removal may have come. Two more carry it past the end.
    frames(29);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(popUp->getParent(), view);
    frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(popUp->getParent(), nullptr);
    // The extra second would bring out a late callback from the ignored second call.
    advance(1.f);
    EXPECT_EQ(calls, 1);
    popUp->release();
}

// The first close decides both the animation and the callback, whatever kind the second one asks
// for. At 1.2 s both would have ended, so a quick count of 0 means its callback was dropped, not
// delayed.
TEST_F(ViewBaseTest, ASecondCloseOfAnotherKindIsIgnoredToo) {
    TikoBaseView* popUp = makePopUp(4);
    view->addSUINode(popUp, ADD_UI_NODE);
    advance(1.f);
    int slow = 0, quick = 0;
    view->removeSUINode(popUp, ADD_UI_CHILDREN, [&] { ++slow; });  // ends at 1.1 s
    view->removeSUINode(popUp, ADD_UI_NODE, [&] { ++quick; });     // would end at 0.5 s
    advance(1.2f);
    EXPECT_EQ(slow, 1);
    EXPECT_EQ(quick, 0);
}

TEST_F(ViewBaseTest, TypeTwoShowsPanelsOneAfterAnother) {
    TikoBaseView* popUp = makePopUp(3);
    view->addSUINode(popUp, ADD_UI_CHILDREN);
    const auto& panels = popUp->getUINode()->getChildren();
    // Starts: panel 0 at once, panel 1 at 0.5 s, panel 2 at 0.65 s.
    const int startFrame[] = {0, 30, 39};
    // A start time becomes a frame by multiplying by 60: 0.5 s is frame 30 and 0.65 s is frame 39.
    // The start frame and the one after it are left unchecked, which allows for an action that
    // takes effect one frame later.
    for (int f = 1; f <= 40; ++f) {
        frames(1);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("frame " + std::to_string(f) + " panel " + std::to_string(i));
            if (f < startFrame[i]) {
                EXPECT_EQ(panels[i]->getScale(), 0.f);
            }
            if (f > startFrame[i] + 1) {
                EXPECT_NE(panels[i]->getScale(), 0.f);
            }
        }
    }
    advance(1.f);
    for (Node* panel : panels) EXPECT_FLOAT_EQ(panel->getScale(), 1.f);
}

TEST_F(ViewBaseTest, TypeTwoHidesFromTheLastPanelToTheFirst) {
    struct Case {
        int panels;
        std::vector<int> startFrame;  // per panel in child order
        int endFrame;
    };
    // Four panels: the fourth at 0 s, the third at 0.15, the second at 0.3,
    // the first at 0.6; the callback at 1.1 s. One panel: at once, callback at 0.65 s.
    const Case cases[] = {{4, {36, 18, 9, 0}, 66}, {1, {0}, 39}, {2, {18, 0}, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.panels) + " panels");
        TikoBaseView* popUp = makePopUp(c.panels);
        // The pop-up is shown by scaling its UI node, which leaves the panels at scale 1. Showing
        // and hiding need not use the same type.
        view->addSUINode(popUp, ADD_UI_NODE);
        advance(1.f);
        popUp->retain();
        // This is a copy of the child list, and each panel is retained, because the panels are
        // still read after the close has removed the pop-up.
        const std::vector<Node*> panels = popUp->getUINode()->getChildren();
        for (Node* p : panels) p->retain();
        int calls = 0;
        view->removeSUINode(popUp, ADD_UI_CHILDREN, [&] { ++calls; });
        for (int f = 1; f <= c.endFrame + 2; ++f) {
            frames(1);
            for (size_t i = 0; i < panels.size(); ++i) {
                SCOPED_TRACE("frame " + std::to_string(f) + " panel " + std::to_string(i));
                if (f < c.startFrame[i]) {
                    EXPECT_EQ(panels[i]->getScale(), 1.f);
                }
                if (f > c.startFrame[i] + 1 && f <= c.endFrame - 1) {
                    EXPECT_NE(panels[i]->getScale(), 1.f);
                }
            }
            // The end frame itself is not checked: the callback may come on it or on the next one,
            // but not earlier, and it must have come exactly once after that.
            if (f < c.endFrame) {
                EXPECT_EQ(calls, 0) << "frame " << f;
            }
            if (f > c.endFrame) {
                EXPECT_EQ(calls, 1) << "frame " << f;
            }
        }
        EXPECT_EQ(popUp->getParent(), nullptr);
        for (Node* p : panels) {
            EXPECT_LT(p->getScale(), 0.2f);  // the slowest panel may be cut on its last frame
            p->release();
        }
        popUp->release();
    }
}

// A type outside the two animated ones adds the pop-up without touching its scale. Closing it sets
// the close flag but neither calls back nor removes it, so code that waits for the callback must
// not use such a type.
TEST_F(ViewBaseTest, OtherTypesOnlyMarkTheClose) {
    TikoBaseView* popUp = makePopUp(1);
    view->addSUINode(popUp, static_cast<ADD_UI_TYPE>(3));
    EXPECT_EQ(popUp->getUINode()->getScale(), 1.f);  // only added
    int calls = 0;
    view->removeSUINode(popUp, static_cast<ADD_UI_TYPE>(3), [&] { ++calls; });
    advance(2.f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(popUp->getParent(), view);
    EXPECT_TRUE(popUp->getIsClose());
}

TEST_F(ViewBaseTest, ClosingFadesBothGreyBackdrops) {
    // Both backdrops are in place before addSUINode(), which starts them at opacity 0 and fades
    // them in along with the pop-up.
    view->addGrayLayer();
    TikoBaseView* popUp = makePopUp(1);
    popUp->addGrayLayer();
    view->addSUINode(popUp, ADD_UI_NODE);
    Node* outer = view->getChildByName("grayLayer");
    Node* inner = popUp->getChildByName("grayLayer");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->getOpacity(), 0);
    advance(0.55f);
    EXPECT_EQ(outer->getOpacity(), 255);
    EXPECT_EQ(inner->getOpacity(), 255);
    EXPECT_EQ(outer->getPosition(), Vec2(384, 512));
    // A type that does not animate still fades both backdrops, and the pop-up stays.
    view->removeSUINode(popUp, static_cast<ADD_UI_TYPE>(0), nullptr);
    // A quarter of a second is about half of the fade, so the opacity must lie strictly between 0
    // and 255. At 0.55 s in total it has reached 0.
    advance(0.25f);
    EXPECT_LT(outer->getOpacity(), 255);
    EXPECT_GT(outer->getOpacity(), 0);
    advance(0.3f);
    EXPECT_EQ(outer->getOpacity(), 0);
    EXPECT_EQ(inner->getOpacity(), 0);
    EXPECT_EQ(popUp->getParent(), view);
}

// Both modal bases go through the same steps. The modal view claims the first tap, so the page
// drawn above it sees nothing. After clearEvent(true) the modal's count stays at 1 and the second
// tap reaches the page.
TEST_F(ViewBaseTest, ModalViewIsServedBeforeAPageDrawnAboveIt) {
    for (int promo = 0; promo < 2; ++promo) {
        SCOPED_TRACE(promo ? "SUIView" : "TikoUIView");
        TikoBaseView* modal = promo ? static_cast<TikoBaseView*>(PromoProbe::create())
                                    : static_cast<TikoBaseView*>(ModalProbe::create());
        scene->addChild(modal);
        PageProbe* page = PageProbe::create();  // added later: drawn above the pop-up
        page->setContentSize(engine::Size(768, 1024));
        scene->addChild(page);
        // The counter belongs to the probe and not to TikoBaseView, so the pointer is cast back to
        // the type it was created as.
        auto modalBegan = [&] {
            return promo ? static_cast<PromoProbe*>(modal)->began : static_cast<ModalProbe*>(modal)->began;
        };
        tap(Vec2(50, 50));
        EXPECT_EQ(modalBegan(), 1);
        EXPECT_EQ(page->began, 0);
        if (promo) static_cast<SUIView*>(modal)->clearEvent(true);
        else static_cast<TikoUIView*>(modal)->clearEvent(true);
        tap(Vec2(50, 50));
        EXPECT_EQ(modalBegan(), 1);
        EXPECT_EQ(page->began, 1);
        modal->removeFromParent();
        page->removeFromParent();
    }
}

// The probe overrides only the began and ended handlers, so a count of 1 means that a cancel
// arrives through onTouchEnded(). A view can put its clean-up there for both cases.
TEST_F(ViewBaseTest, CancelledTouchEndsLikeALift) {
    PageProbe* page = PageProbe::create();
    page->setContentSize(engine::Size(768, 1024));
    scene->addChild(page);
    director()->handleTouch(engine::TouchPhase::Began, Vec2(10, 10));
    director()->handleTouch(engine::TouchPhase::Cancelled, Vec2(10, 10));
    EXPECT_EQ(page->ended, 1);
}

TEST_F(ViewBaseTest, ReenteringTheStageKeepsOneListener) {
    PageProbe* page = PageProbe::create();
    page->claim = false;  // let the touch go on, so every listener of the page is seen
    // Without this reference, taking the page off its parent in the loop could destroy it.
    page->retain();
    scene->addChild(page);
    const size_t listeners = director()->getEventDispatcher().getListenerCount();
    for (int i = 0; i < 3; ++i) {
        page->removeFromParent();
        scene->addChild(page);
    }
    // The same total after three rounds of leaving and re-entering means that each exit drops the
    // listener the entry added. The tap confirms it: a leftover listener would raise the page's
    // count above 1.
    EXPECT_EQ(director()->getEventDispatcher().getListenerCount(), listeners);
    tap(Vec2(10, 10));
    EXPECT_EQ(page->began, 1);
    page->release();
}

TEST_F(ViewBaseTest, SoundThrottlePlaysAtMostTwiceASecond) {
    const int framesCalled = 150;  // 2.5 s
    for (int f = 0; f < framesCalled; ++f) {
        view->onPlayEffect("click_btn.mp3");
        frames(1);
    }
    const int n = played("click_btn.mp3");
    // At one sound per half second, 2.5 s has room for five. The lower bound of 4 allows for a
    // wait before the first sound and still fails if the throttle swallows too many.
    EXPECT_LE(n, 5);
    EXPECT_GE(n, 4);

    // A view on stage for 0.5 s plays its first call at once.
    TikoBaseView* fresh = TikoBaseView::create();
    scene->addChild(fresh);
    advance(0.55f);
    fresh->onPlayEffect("lingling.mp3");
    EXPECT_EQ(played("lingling.mp3"), 1);
    // This call comes in the same frame as the one that played, so it is dropped and the count
    // stays at 1.
    fresh->onPlayEffect("lingling.mp3");
    EXPECT_EQ(played("lingling.mp3"), 1);

    // Modal views do not tick, so they never play.
    ModalProbe* modal = ModalProbe::create();
    scene->addChild(modal);
    advance(2.f);
    modal->onPlayEffect("dress.mp3");
    EXPECT_EQ(played("dress.mp3"), 0);
}

TEST_F(ViewBaseTest, LinksReadNullOnceTheirNodeIsGone) {
    Node* ui = Node::create();
    view->addChild(ui);
    view->setUINode(ui);
    view->setClickNode(ui);
    ui->removeFromParent();
    // The links are read a frame after the removal, so the test does not promise null at the very
    // moment the node leaves its parent.
    frames(1);
    EXPECT_EQ(view->getUINode(), nullptr);
    EXPECT_EQ(view->getClickNode(), nullptr);
}

}  // namespace
