// Action timing: each case runs one action on a node and checks a value after
// each step. Steps are chosen so the expected values are exact.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {

// Checks the engine's actions by stepping the director with chosen time steps and reading the node
// afterwards. The first test is driven by a table: a case makes an action, names the value to
// probe and lists steps, where dt is the time added and expected is the value after it. The other
// tests cover what one probed value can't show, such as callback frames, stepping order, stopping,
// tags and textures. An action moves only when the director steps, so a value is read after
// stepFrame or advance.
struct Step {
    float dt;
    float expected;
};

// The action is built by a function, not stored, so it is created inside the loop just before it
// runs. The steps add up: 0.25 four times means the last is checked at 1 s.
struct TimingCase {
    std::string name;
    std::function<Action*()> make;
    std::function<float(Node*)> probe;
    std::vector<Step> steps;
};

float posX(Node* n) { return n->getPositionX(); }
float posY(Node* n) { return n->getPositionY(); }
float rotation(Node* n) { return n->getRotation(); }
float scaleX(Node* n) { return n->getScaleX(); }
float opacity(Node* n) { return n->getOpacity(); }

class ActionTiming : public EngineFixture {};

// Writes its name into a shared list on each step; done after `steps` steps.
class Stepper : public Action {
public:
    // The new object goes through autoreleased, so the caller does not delete it. The list is
    // borrowed and must outlive the action.
    static Stepper* create(std::vector<std::string>* out, std::string name, int steps) {
        auto* s = new Stepper();
        s->out_ = out;
        s->name_ = std::move(name);
        s->steps_ = steps;
        return autoreleased(s);
    }
    float step(float) override {
        out_->push_back(name_);
        ++taken_;
        return 0.f;
    }
    bool isDone() const override { return taken_ >= steps_; }
    // The copy writes to the same list but starts with no steps taken.
    Action* clone() const override { return create(out_, name_, steps_); }

private:
    std::vector<std::string>* out_ = nullptr;
    std::string name_;
    int steps_ = 0;
    int taken_ = 0;
};

TEST_F(ActionTiming, ValuesAfterEachStep) {
    // The overshoot factor of the back curves. At half time back-in gives 0.25 * (2.70158 * 0.5 -
    // 1.70158), about -0.088, so a move to 100 stands near -8.8. Back-out mirrors it at about
    // 108.8.
    const float s = 1.70158f;
    // Extra steps after the end check that a finished action holds its value. In the left-over
    // case the move to 100 is at 50 after 0.5 s; the next step of 1 s finishes it and gives the
    // remaining 0.5 s to the way back, so x is 50 again. The rotation to 350 goes 10 degrees
    // backwards, hence -5 at half time. Two jumps in 1 s put 0.125 s at a quarter of the first
    // jump, 50 * 4 * 0.25 * 0.75 = 37.5. Half of 255 is 127.5, which becomes 128.
    const std::vector<TimingCase> cases = {
        {"move-to quarters", [] { return MoveTo::create(1.f, Vec2(100, 0)); }, posX,
         {{0.25f, 25}, {0.25f, 50}, {0.25f, 75}, {0.25f, 100}, {0.25f, 100}}},
        {"move-by from the start value", [] { return MoveBy::create(2.f, Vec2(0, -40)); }, posY,
         {{1.f, -20}, {1.f, -40}}},
        {"zero duration is an immediate set", [] { return MoveTo::create(0.f, Vec2(7, 0)); }, posX, {{0.01f, 7}}},
        {"sequence hands left-over time on",
         [] { return Sequence::create(MoveTo::create(1.f, Vec2(100, 0)), MoveTo::create(1.f, Vec2(0, 0))); }, posX,
         {{0.5f, 50}, {1.f, 50}, {0.5f, 0}}},
        {"sequence crosses two children in one step",
         [] {
             // The first step of 0.75 s uses up both short moves, 10 + 10, and leaves 0.25 s for
             // the long one, which adds 25 to make 45.
             return Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), MoveBy::create(0.25f, Vec2(10, 0)),
                                     MoveBy::create(1.f, Vec2(100, 0)));
         },
         posX, {{0.75f, 45}, {0.75f, 120}}},
        {"sequence of zero durations runs all at once",
         [] { return Sequence::create(Place::create(Vec2(5, 0)), MoveBy::create(0.f, Vec2(5, 0))); }, posX,
         {{0.f, 10}}},
        {"repeat boundaries",
         [] { return Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3); }, posX,
         {{0.25f, 5}, {0.25f, 10}, {0.5f, 20}, {0.5f, 30}, {0.5f, 30}}},
        {"repeat forever wraps within a frame",
         [] { return RepeatForever::create(Sequence::create(Place::create(Vec2()), MoveBy::create(1.f, Vec2(8, 0)))); },
         posX, {{0.5f, 4}, {1.f, 4}, {0.25f, 6}}},
        {"rotate-to takes the shorter way", [] { return RotateTo::create(1.f, 350.f); }, rotation,
         {{0.5f, -5}, {0.5f, -10}}},
        {"rotate-by", [] { return RotateBy::create(1.f, 720.f); }, rotation, {{0.25f, 180}, {0.75f, 720}}},
        {"scale-to", [] { return ScaleTo::create(1.f, 3.f); }, scaleX, {{0.5f, 2}, {0.5f, 3}}},
        {"scale-by multiplies", [] { return ScaleBy::create(1.f, 0.5f); }, scaleX, {{1.f, 0.5f}}},
        {"fade-out", [] { return FadeOut::create(1.f); }, opacity, {{0.5f, 128}, {0.5f, 0}}},
        {"fade-in after fade-out",
         [] { return Sequence::create(FadeOut::create(0.f), FadeIn::create(1.f)); }, opacity,
         {{0.f, 0}, {1.f, 255}}},
        {"fade-to", [] { return FadeTo::create(2.f, 55); }, opacity, {{1.f, 155}, {1.f, 55}}},
        {"jump apex and landing", [] { return JumpBy::create(1.f, Vec2(0, 0), 50.f, 2); }, posY,
         {{0.125f, 37.5f}, {0.125f, 50}, {0.25f, 0}, {0.25f, 50}, {0.25f, 0}}},
        {"jump-to lands on the target", [] { return JumpTo::create(1.f, Vec2(30, 60), 10.f, 3); }, posY,
         {{1.f, 60}}},
        {"ease back-in at 0, 1/2, 1", [] { return EaseBackIn::create(MoveTo::create(1.f, Vec2(100, 0))); }, posX,
         {{0.f, 0}, {0.5f, 100 * 0.25f * ((s + 1) * 0.5f - s)}, {0.5f, 100}}},
        {"ease back-out at 1/2 overshoots past the middle",
         [] { return EaseBackOut::create(MoveTo::create(1.f, Vec2(100, 0))); }, posX,
         {{0.5f, 100 * (0.25f * (-0.5f * (s + 1) + s) + 1)}, {0.5f, 100}}},
        {"ease back-in-out is symmetric at 1/2",
         [] { return EaseBackInOut::create(MoveTo::create(1.f, Vec2(100, 0))); }, posX, {{0.5f, 50}, {0.5f, 100}}},
        {"eased sequence ends exact",
         [] {
             // The easing wraps the whole sequence, so one full step must pass through both
             // children and stop exactly at the second target.
             return EaseBackOut::create(
                 Sequence::create(MoveTo::create(0.5f, Vec2(10, 0)), MoveTo::create(0.5f, Vec2(100, 0))));
         },
         posX, {{1.f, 100}}},
        {"spawn lasts as long as its longest",
         [] { return Spawn::create(MoveBy::create(1.f, Vec2(10, 0)), RotateBy::create(2.f, 90.f)); }, posX,
         {{1.f, 10}, {1.f, 10}}},
        {"delay then call",
         [] { return Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.f, Vec2(1, 0))); }, posX,
         {{0.25f, 0}, {0.25f, 1}}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node per case means each one begins from the same default position, scale,
        // rotation and opacity.
        Node* node = Node::create();
        scene->addChild(node);
        Action* action = c.make();
        ASSERT_NE(action, nullptr);
        node->runAction(action);
        int i = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(i++));
            director()->stepFrame(step.dt);
            EXPECT_NEAR(c.probe(node), step.expected, 1e-3f);
        }
        node->removeFromParent();
    }
}

TEST_F(ActionTiming, EasingCurves) {
    struct EaseCase {
        const char* name;
        float (*f)(float);
        float at0, atHalf, at1;
    };
    // The in-out curve uses the larger factor s2, but at one half it cancels out: 0.5 * ((s2 + 1)
    // - s2) = 0.5.
    const float s = 1.70158f, s2 = s * 1.525f;
    const EaseCase cases[] = {
        {"back-in", easing::backIn, 0.f, 0.125f * ((s + 1) * 0.5f - s) * 2.f, 1.f},
        {"back-out", easing::backOut, 0.f, 0.25f * ((s + 1) * -0.5f + s) + 1.f, 1.f},
        {"back-in-out", easing::backInOut, 0.f, 0.5f * ((s2 + 1) - s2), 1.f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, since an eased action must start and land without a
        // rounding error; the middle has a tolerance.
        EXPECT_EQ(c.f(0.f), c.at0);
        EXPECT_NEAR(c.f(0.5f), c.atHalf, 1e-5f);
        EXPECT_EQ(c.f(1.f), c.at1);
    }
    EXPECT_LT(easing::backIn(0.2f), 0.f);   // dips below the start
    EXPECT_GT(easing::backOut(0.8f), 1.f);  // passes the end
}

TEST_F(ActionTiming, HalfTurnSpinGoesClockwiseAllTheWay) {
    Node* node = Node::create();
    scene->addChild(node);
    // The full turn is split in two because RotateTo takes the shorter way, and from 0 a target of
    // 360 would be no turn at all. The callback then brings 360 back to 0.
    node->runAction(Sequence::create(RotateTo::create(1.f, 180.f), RotateTo::create(1.f, 360.f),
                                     CallFunc::create([node] { node->setRotation(0.f); })));
    float last = 0.f;
    // Stops one frame short of the 2 s: after 119 frames the angle is about 357, and the 120th
    // frame ends the turn and runs the reset.
    for (int i = 0; i < 119; ++i) {
        director()->stepFrame();
        EXPECT_GE(node->getRotation(), last) << "frame " << i;  // never turns back
        last = node->getRotation();
    }
    EXPECT_GT(last, 350.f);
    director()->stepFrame();
    EXPECT_EQ(node->getRotation(), 0.f);
}

TEST_F(ActionTiming, CallbackRunsOnTheFrameItIsDue) {
    Node* node = Node::create();
    scene->addChild(node);
    int calledAtFrame = -1;
    int frame = 0;
    node->runAction(Sequence::create(DelayTime::create(1.1f), CallFunc::create([&] { calledAtFrame = frame; })));
    // The callback captures frame by reference, so it records the loop's current count. Counting
    // from 1 makes 66 mean the 66th step.
    for (frame = 1; frame <= 80; ++frame) director()->stepFrame();
    EXPECT_EQ(calledAtFrame, 66);  // 1.1 s at 60 frames a second
}

TEST_F(ActionTiming, RepeatRunsInstantsEachTime) {
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    director()->stepFrame();
    EXPECT_EQ(calls, 4);
    int forever = 0;
    // The body takes no time, so repeating until the frame's time is used up would never end.
    // Unlike the four counted repeats above, which share one frame, this must run once per frame:
    // 0.5 s gives 30.
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.f), CallFunc::create([&] { ++forever; }))));
    director()->advance(0.5f);
    EXPECT_EQ(forever, 30);  // once a frame, never a tight loop
}

TEST_F(ActionTiming, TargetsStepInArrivalOrderWhenOneLeaves) {
    std::vector<std::string> order;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    for (Node* n : {a, b, c}) scene->addChild(n);
    // Only a's action ends within the four frames. All nodes are in the scene from the start, but
    // c gets its action after the first frame, so the frames read a b, a b c, b c, b c. Removing a
    // must neither skip b nor change the order.
    a->runAction(Stepper::create(&order, "a", 2));
    b->runAction(Stepper::create(&order, "b", 100));
    director()->stepFrame();
    c->runAction(Stepper::create(&order, "c", 100));
    director()->stepFrame();  // a's action ends here
    director()->stepFrame();
    director()->stepFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b", "c", "b", "c", "b", "c"}));
}

TEST_F(ActionTiming, StoppingHeadMiddleOrTailLeavesCurrentValues) {
    struct StopCase {
        const char* name;
        float stopAfter;
        float expectedX;
    };
    // Each move covers 10 in 1 s, so stopping after 1.5 s leaves one whole move and half of the
    // next, 10 + 5 = 15.
    const StopCase cases[] = {{"head", 0.5f, 5}, {"middle", 1.5f, 15}, {"tail", 2.5f, 25}};
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        scene->addChild(node);
        Action* seq = node->runAction(Sequence::create(MoveBy::create(1.f, Vec2(10, 0)), MoveBy::create(1.f, Vec2(10, 0)),
                                                       MoveBy::create(1.f, Vec2(10, 0))));
        director()->stepFrame(c.stopAfter);
        node->stopAction(seq);
        // A further second would show up in the position if the stopped sequence were still
        // running.
        director()->stepFrame(1.f);
        EXPECT_NEAR(node->getPositionX(), c.expectedX, 1e-3f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(ActionTiming, TagsFindAndStopActions) {
    Node* node = Node::create();
    scene->addChild(node);
    Action* a = MoveBy::create(1.f, Vec2(10, 0));
    a->setTag(7);
    node->runAction(a);
    node->runAction(RotateBy::create(1.f, 90.f));
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    // No frame has run before this one, so zero position and rotation prove that both actions were
    // stopped before they took effect.
    director()->stepFrame(1.f);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(node->getRotation(), 0.f);
}

TEST_F(ActionTiming, FrameAnimationSwapsTextures) {
    Texture2D* a = Texture2D::create(10, 10);
    Texture2D* b = Texture2D::create(20, 20);
    Texture2D* c = Texture2D::create(30, 30);
    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    sprite->runAction(Animate::create({a, b, c}, 0.5f));
    // Each texture lasts 0.5 s. The second step lands exactly on 0.5 s and must already show b; at
    // 1.5 s the animation is over and c stays.
    const std::vector<std::pair<float, Texture2D*>> steps = {{0.25f, a}, {0.25f, b}, {0.5f, c}, {0.5f, c}};
    for (const auto& [dt, expected] : steps) {
        director()->stepFrame(dt);
        EXPECT_EQ(sprite->getTexture(), expected);
    }
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
}

TEST_F(ActionTiming, ShowHideAndTint) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.5f), Show::create()));
    node->runAction(TintTo::create(1.f, 0, 100, 255));
    director()->stepFrame(0.25f);
    EXPECT_FALSE(node->isVisible());
    director()->stepFrame(0.25f);
    EXPECT_TRUE(node->isVisible());
    // The tint is halfway from white: red 127.5 becomes 128, green (255 + 100) / 2 = 177.5 becomes
    // 178, and blue stays 255. It runs beside the hide and show sequence, not after it.
    EXPECT_EQ(node->getColor(), Color3B(128, 178, 255));
    director()->stepFrame(0.5f);
    EXPECT_EQ(node->getColor(), Color3B(0, 100, 255));
}

}  // namespace
