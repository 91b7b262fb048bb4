// The DragonBones runtime: bone world transforms at chosen times, slot order,
// colour and display timelines, tween kinds, play counts, what is drawn, and
// unreadable data giving an empty view.
#include <cmath>
#include <string>
#include <vector>

#include "FormatsFixture.h"
#include "engine/dragonbones/ArmatureNode.h"
#include "engine/dragonbones/DragonBonesFactory.h"

using namespace engine;

namespace {

// 30 frames a second, so frame n is at n / 30 s. Bones: body hangs 40 up
// from the root (y down in the file), arm sits 30 to the right of body,
// turned 90 degrees clockwise (pointing down the screen).
const char* const kSkeleton = R"({
  "name": "test", "version": "5.5", "frameRate": 30,
  "armature": [{
    "type": "Armature", "name": "Armature", "frameRate": 30,
    "bone": [{"name": "root"},
             {"name": "body", "parent": "root", "transform": {"y": -40}},
             {"name": "arm", "parent": "body", "transform": {"x": 30, "skX": 90, "skY": 90}}],
    "slot": [{"name": "back", "parent": "root"},
             {"name": "button", "parent": "body", "color": {"aM": 50}},
             {"name": "hand", "parent": "arm"}],
    "skin": [{"name": "", "slot": [
        {"name": "back", "display": [{"type": "image", "name": "bg"}]},
        {"name": "button", "display": [{"type": "image", "name": "ignored", "path": "button"}]},
        {"name": "hand", "display": [{"name": "hand", "transform": {"x": 5}}]}]}],
    "animation": [{
      "name": "appear", "duration": 30, "playTimes": 1,
      "bone": [
        {"name": "body",
         "translateFrame": [{"duration": 10, "tweenEasing": 0}, {"duration": 20, "tweenEasing": null, "y": 20},
                            {"duration": 0, "y": -10}],
         "scaleFrame": [{"duration": 10, "tweenEasing": 1}, {"duration": 0, "x": 2, "y": 0.5}]},
        {"name": "arm", "rotateFrame": [{"duration": 10, "tweenEasing": 0}, {"duration": 0, "rotate": 90}]},
        {"name": "no such bone", "rotateFrame": [{"duration": 0, "rotate": 5}]}],
      "slot": [{"name": "button",
                "displayFrame": [{"duration": 5, "value": -1}, {"duration": 25, "value": 0}],
                "colorFrame": [{"duration": 10, "tweenEasing": 0, "value": {"aM": 0}}, {"duration": 0}]}]
    }, {
      "name": "spin", "duration": 30, "playTimes": 0,
      "bone": [{"name": "arm", "rotateFrame": [{"duration": 30, "tweenEasing": 0, "rotate": 170},
                                               {"duration": 0, "rotate": -170}]}]
    }]
  }]})";

// The names here are what the skeleton's displays look up; the button is found by its "path", not
// by its "name". It is also the only trimmed picture: 40 x 20 stored out of 44 x 26, with 2 cut
// from each side and 3 from top and bottom, so its middle is unchanged.
const char* const kAtlas = R"({"name": "test", "imagePath": "test_tex.png", "width": 256, "height": 128,
  "SubTexture": [{"name": "bg", "x": 0, "y": 0, "width": 100, "height": 50},
                 {"name": "button", "x": 100, "y": 0, "width": 40, "height": 20,
                  "frameX": -2, "frameY": -3, "frameWidth": 44, "frameHeight": 26},
                 {"name": "hand", "x": 150, "y": 0, "width": 10, "height": 10}]})";

// Writes the skeleton, the atlas and a blank picture before every test, so each one loads from
// files as a game would. The helpers load a node, compare one part of a transform, or collect what
// a node draws.
class DragonBonesTest : public FormatsFixture {
protected:
    void SetUp() override {
        FormatsFixture::SetUp();
        write("anim/test_ske.json", kSkeleton);
        write("anim/test_tex.json", kAtlas);
        picture("anim/test_tex.png", 256, 128);
    }
    ArmatureNode* load() {
        ArmatureNode* n = ArmatureNode::create("anim/test_ske.json", "anim/test_tex.json");
        // Creation hands back a node even when loading fails, so emptiness is what tells. An
        // ASSERT would not compile in a function that returns a value, so the test goes on after a
        // failure here, with the logs printed.
        EXPECT_FALSE(n->isEmpty()) << allLogs();
        return n;
    }
    // Compares only the translation, which is where the bone's origin lies in node space.
    static void expectPoint(const AffineTransform& t, float x, float y) {
        EXPECT_NEAR(t.tx, x, 1e-3f);
        EXPECT_NEAR(t.ty, y, 1e-3f);
    }
    // The pair (a, b) is where the bone's x axis points, with its length showing the scale along
    // it.
    static void expectAxis(const AffineTransform& t, float a, float b) {
        EXPECT_NEAR(t.a, a, 1e-3f);
        EXPECT_NEAR(t.b, b, 1e-3f);
    }
    static std::vector<RecordingQueue::Call> drawn(Node* n) {
        RecordingQueue q;
        n->visit(q, AffineTransform(), 255, Color3B::WHITE);
        std::vector<RecordingQueue::Call> batches;
        // The calls are copied because the pointers lead into a queue that ends with this
        // function.
        for (const RecordingQueue::Call* c : q.triangles()) batches.push_back(*c);
        return batches;
    }
};

TEST_F(DragonBonesTest, RestPoseIsTurnedIntoYUp) {
    ArmatureNode* n = load();
    EXPECT_EQ(n->getArmatureName(), "Armature");
    EXPECT_EQ(n->getAnimationNames(), (std::vector<std::string>{"appear", "spin"}));
    EXPECT_FALSE(n->isPlaying());
    expectPoint(n->getBoneTransform("body"), 0, 40);  // 40 up the screen
    expectPoint(n->getBoneTransform("arm"), 30, 40);
    expectAxis(n->getBoneTransform("arm"), 0, -1);  // clockwise 90: pointing down
    EXPECT_EQ(n->getSlotNames(), (std::vector<std::string>{"back", "button", "hand"}));
    // The file gives colour multipliers as percentages, so aM 50 becomes 0.5.
    EXPECT_EQ(n->getSlotColor("button").aM, 0.5f);
    EXPECT_FALSE(n->hasBone("no such bone"));
}

TEST_F(DragonBonesTest, BoneWorldTransformsAtChosenTimes) {
    ArmatureNode* n = load();
    // Without a name, the first animation in the file, "appear", is played.
    ASSERT_TRUE(n->play());
    // At frame 5 the arm has its rest turn of 90 plus half of the animated 90, which makes 135.
    const float c = std::cos(135.f * 3.14159265f / 180.f), s = std::sin(135.f * 3.14159265f / 180.f);
    struct Case {
        int frame;
        Vec2 body, arm;
        float armA, armB;  // the arm's x axis in node space
    };
    // Keyframe values are added to the rest pose: y -10 on top of -40 gives 50 up at the end. At
    // frame 5 the quad-out gives 1 - 0.5 * 0.5 = 0.75, so the scale is 1 + 0.75 = 1.75 across and
    // 1 - 0.75 * 0.5 = 0.625 up. The body's scale reaches the arm too, whose x goes from 30 to
    // 52.5 and then to 60.
    const Case cases[] = {
        {0, {0, 40}, {30, 40}, 0, -1},
        // half way: body 10 down the file, scaled (1.75, 0.625) by the full quad-out; arm turned 135
        {5, {0, 30}, {52.5f, 30}, 1.75f * c, -0.625f * s},
        {10, {0, 20}, {60, 20}, -2, 0},
        {20, {0, 20}, {60, 20}, -2, 0},  // no tween: held
        {30, {0, 50}, {60, 50}, -2, 0},  // the last keyframe, at the very end
    };
    double at = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frame);
        // advanceTime takes a step and not a moment, so the time already played is subtracted.
        // Taking both from the frame number in double keeps rounding from building up over the
        // cases.
        n->advanceTime(static_cast<float>(k.frame / 30.0 - at));
        at = k.frame / 30.0;
        expectPoint(n->getBoneTransform("body"), k.body.x, k.body.y);
        expectPoint(n->getBoneTransform("arm"), k.arm.x, k.arm.y);
        expectAxis(n->getBoneTransform("arm"), k.armA, k.armB);
    }
}

TEST_F(DragonBonesTest, SlotColourAndDisplayTimelines) {
    ArmatureNode* n = load();
    n->play("appear");
    struct Case {
        int frame;
        int display;
        float alpha;
    };
    // The timeline's alpha replaces the slot's own 0.5 and does not multiply it: it runs from 0 to
    // 1 over ten frames, so frame 4 gives 0.4. Display -1 means nothing is shown, and index 0
    // takes over exactly on frame 5.
    const Case cases[] = {{0, -1, 0.f}, {4, -1, 0.4f}, {5, 0, 0.5f}, {10, 0, 1.f}, {29, 0, 1.f}};
    double at = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frame);
        n->advanceTime(static_cast<float>(k.frame / 30.0 - at));
        at = k.frame / 30.0;
        EXPECT_EQ(n->getSlotDisplayIndex("button"), k.display);
        EXPECT_NEAR(n->getSlotColor("button").aM, k.alpha, 1e-5f);
        EXPECT_EQ(n->getSlotDisplayIndex("back"), 0);  // no timeline: the setup pose
    }
}

TEST_F(DragonBonesTest, PlayCounts) {
    struct Case {
        const char* animation;
        int times;
        double seconds;
        bool complete;
        int callbacks;
        float bodyY;  // node space
    };
    // The body's height shows which part of a lap was reached: 40 at the start, 20 while held, 50
    // at the end. Zero plays for ever and -1 takes the count from the file. The three-second case
    // also checks that the callback does not fire again once the animation is over.
    const Case cases[] = {
        {"appear", 1, 0.5, false, 0, 20},
        {"appear", 1, 1.0, true, 1, 50},
        {"appear", 1, 3.0, true, 1, 50},  // stays on the end pose
        {"appear", 2, 1.0, false, 0, 40},  // second lap just started
        {"appear", 2, 2.0, true, 1, 50},
        {"appear", 0, 10.0 + 1.0 / 6, false, 0, 30},  // for ever: frame 5 of some lap
        {"appear", -1, 1.0, true, 1, 50},             // the file's count: once
        {"spin", -1, 10.0, false, 0, 40},             // the file's count: for ever
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.animation) + " x" + std::to_string(k.times) + " " + std::to_string(k.seconds));
        ArmatureNode* n = load();
        int callbacks = 0;
        n->setCompletionCallback([&callbacks] { ++callbacks; });
        ASSERT_TRUE(n->play(k.animation, k.times));
        // Uneven steps, as frames come.
        double left = k.seconds;
        for (int i = 0; left > 1e-9; ++i) {
            // Steps alternate between 1/30 and 1/60 s, and the last is cut to what is left, so the
            // total is the wanted time. The loop's small limit keeps a rounding remainder from
            // counting as one more step.
            const double dt = std::min(left, i % 2 ? 1.0 / 60 : 1.0 / 30);
            n->advanceTime(static_cast<float>(dt));
            left -= dt;
        }
        EXPECT_EQ(n->isComplete(), k.complete);
        EXPECT_EQ(n->isPlaying(), !k.complete);
        EXPECT_EQ(callbacks, k.callbacks);
        // The body moves 20 in a third of a second, or 60 a second, so this tolerance allows the
        // summed steps to drift by less than a thousandth of a second.
        EXPECT_NEAR(n->getBoneTransform("body").ty, k.bodyY, 0.05f);
    }
}

TEST_F(DragonBonesTest, RotationTurnsTheShortWay) {
    ArmatureNode* n = load();
    n->play("spin");
    n->advanceTime(0.5f);  // 170 -> -170 the short way passes 180, not 0
    // -170 is the same direction as 190, so the whole turn is only 20 degrees. A plain average of
    // 170 and -170 would be 0, leaving the arm at its rest angle with the axis (0, -1), the
    // opposite of what is expected.
    const AffineTransform t = n->getBoneTransform("arm");
    // rest 90 + 180 = 270 clockwise in the file: pointing up the screen.
    expectAxis(t, 0, 1);
}

TEST_F(DragonBonesTest, TweenKinds) {
    struct Case {
        const char* easing;
        float expected;  // x at a quarter of the way from 0 to 100
    };
    // With t = 0.25, quad in is t * t = 0.0625 and quad out is 1 - 0.75 * 0.75 = 0.4375. An easing
    // of 0.5 takes the middle of 25 and 43.75, which is 34.375. Null holds the first keyframe
    // until the next one.
    const Case cases[] = {
        {"null", 0.f},
        {"0", 25.f},
        {"-1", 6.25f},                    // quad in
        {"1", 43.75f},                    // quad out
        {"0.5", 34.375f},                 // half way between linear and quad out
        {"2", 100.f * 0.5f * (1.f - std::cos(0.25f * 3.14159265f))},  // quad in-out
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.easing);
        // The easing is put in unquoted, so that null arrives as a JSON null and the others as
        // numbers. Four frames at 4 a second last one second, which makes the 0.25 s below a
        // quarter of the way.
        const std::string ske = std::string(R"({"armature": [{"frameRate": 4, "bone": [{"name": "b"}],
            "animation": [{"name": "a", "duration": 4, "bone": [{"name": "b", "translateFrame": [
                {"duration": 4, "tweenEasing": )") + k.easing + R"(}, {"duration": 0, "x": 100}]}]}]}]})";
        // No atlas is loaded, since bones move without pictures.
        DragonBonesFactory f;
        ASSERT_TRUE(f.parseSkeletonData(ske, "t")) << allLogs();
        ArmatureNode* n = f.buildArmatureNode();
        ASSERT_NE(n, nullptr);
        n->play();
        n->advanceTime(0.25f);
        EXPECT_NEAR(n->getBoneTransform("b").tx, k.expected, 1e-3f);
    }
}

TEST_F(DragonBonesTest, DrawsOneQuadPerVisibleSlotBottomFirst) {
    ArmatureNode* n = load();
    n->setPosition(100, 200);
    scene->addChild(n);
    n->play();
    // Frame 5 is where the button's display comes on, so from here all three slots have something
    // to draw.
    n->advanceTime(5.f / 30);
    std::vector<RecordingQueue::Call> batches = drawn(scene);
    ASSERT_EQ(batches.size(), 3u);
    // All from the atlas picture; back is the first, untinted.
    Texture2D* atlas = TextureCache::getInstance().addImage("anim/test_tex.png");
    for (const auto& b : batches) EXPECT_EQ(b.texture, atlas);
    EXPECT_EQ(batches[0].vertices[0].color, Color4B(255, 255, 255, 255));
    // 0.5 * 255 = 127.5, rounded up to 128.
    EXPECT_EQ(batches[1].vertices[0].color.a, 128);  // button at half alpha

    n->advanceTime(5.f / 30);  // frame 10: body at (0, 20), scaled (2, 0.5)
    batches = drawn(scene);
    ASSERT_EQ(batches.size(), 3u);
    // The button: 40 x 20 trimmed out of 44 x 26 at (2, 3), centred on the bone.
    const std::vector<Vertex>& v = batches[1].vertices;
    ASSERT_EQ(v.size(), 4u);
    // The first vertex is the bottom left corner and the fourth the top right.
    const Vec2 bl = v[0].position, tr = v[3].position;
    // Half of the 40 x 20 picture is 20 x 10, which the scale of (2, 0.5) makes 40 x 5. The bone
    // is at (100 + 0, 200 + 20), so the quad spans x 60..140 and y 215..225. Trimming uneven on
    // its sides would shift it off the bone.
    EXPECT_NEAR(bl.x, 100 - 40, 1e-3f);
    EXPECT_NEAR(bl.y, 200 + 15, 1e-3f);
    EXPECT_NEAR(tr.x, 100 + 40, 1e-3f);
    EXPECT_NEAR(tr.y, 200 + 25, 1e-3f);
    // The button's atlas region starts at x 100 and is 40 wide, so u runs from 100 / 256 to 140 /
    // 256. v counts down from the top of the picture, which is why the lower vertex has the larger
    // value.
    EXPECT_FLOAT_EQ(v[0].u, 100.f / 256);
    EXPECT_FLOAT_EQ(v[0].v, 20.f / 128);  // bottom of the picture
    EXPECT_FLOAT_EQ(v[3].u, 140.f / 256);
    EXPECT_FLOAT_EQ(v[3].v, 0.f);
    EXPECT_EQ(v[0].color.a, 255);

    n->setOpacity(0);
    // A fully transparent node sends no draw calls at all, not invisible ones.
    EXPECT_TRUE(drawn(scene).empty());
}

TEST_F(DragonBonesTest, AdvancesOnStageAndMayRemoveItselfWhenDone) {
    ArmatureNode* n = load();
    scene->addChild(n);
    n->play("appear", 1);
    // A weak pointer watches the node without keeping it alive, so it can show that the node is
    // really gone.
    WeakPtr<Node> weak(n);
    // The node is removed from inside its own completion callback, while it is still advancing.
    // The capture is a plain pointer, as a counted one held by the node itself would keep it
    // alive.
    n->setCompletionCallback([n] { n->removeFromParent(); });
    // Nothing calls advanceTime here: being on the scene is enough for the node to follow the
    // clock. Half a second is frame 15, where the body is held at 20.
    step(30);  // half a second on the director's clock
    EXPECT_NEAR(n->getBoneTransform("body").ty, 20.f, 1e-3f);
    n->pause();
    step(30);
    EXPECT_NEAR(n->getTime(), 0.5, 1e-4);  // paused: stands still
    n->resume();
    // One step more than the 30 that remain, so a small rounding cannot leave the animation just
    // short of its end.
    step(31);
    EXPECT_FALSE(weak);  // completed, removed and gone at the end of the frame
}

TEST_F(DragonBonesTest, UnreadableDataLeavesAnEmptyView) {
    struct Case {
        const char* name;
        std::string skeleton;
        const char* expectLog;
    };
    // Each text breaks one rule, and the log must say which, with the path to the faulty element
    // where there is one. A parent has to come earlier in the list than its child; that one rule
    // refuses a bone that is its own parent and makes any loop of parents impossible.
    const std::vector<Case> cases = {
        {"garbage", "\x01\x02 not json", "malformed JSON"},
        {"empty", "", "malformed JSON"},
        {"no armature", R"({"armature": []})", "no armature"},
        {"armature not a list", R"({"armature": {}})", "armature: expected an array"},
        {"bad transform", R"({"armature": [{"bone": [{"name": "a", "transform": [1]}]}]})",
         "armature[0]/bone[0]/transform: expected an object"},
        {"parent after child", R"({"armature": [{"bone": [{"name": "a", "parent": "b"}, {"name": "b"}]}]})",
         "not an earlier bone"},
        {"self parent", R"({"armature": [{"bone": [{"name": "a", "parent": "a"}]}]})", "not an earlier bone"},
        {"bad easing", R"({"armature": [{"bone": [{"name": "a"}], "animation": [{"bone": [{"name": "a",
            "rotateFrame": [{"tweenEasing": "fast"}]}]}]}]})",
         "tweenEasing"},
        {"zero frame rate", R"({"armature": [{"frameRate": 0}]})", "frameRate"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Cleared for each case, or a message from an earlier one could satisfy the checks below.
        logs.clear();
        write("bad_ske.json", k.skeleton);
        // The atlas is a good one, so an empty node can only come from the skeleton.
        ArmatureNode* n = ArmatureNode::create("bad_ske.json", "anim/test_tex.json");
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->isEmpty());
        EXPECT_TRUE(n->getAnimationNames().empty());
        // Playing an empty node is refused with false, so callers need no check of their own
        // first.
        EXPECT_FALSE(n->play());
        EXPECT_TRUE(drawn(n).empty());
        EXPECT_TRUE(logged("bad_ske.json")) << allLogs();
        EXPECT_TRUE(logged(k.expectLog)) << allLogs();
    }
    logs.clear();
    ArmatureNode* missing = ArmatureNode::create("none_ske.json", "none_tex.json");
    EXPECT_TRUE(missing->isEmpty());
    EXPECT_TRUE(logged("none_ske.json")) << allLogs();
}

TEST_F(DragonBonesTest, MissingAtlasKeepsTheSkeletonButDrawsNothing) {
    ArmatureNode* n = ArmatureNode::create("anim/test_ske.json", "nope_tex.json");
    EXPECT_FALSE(n->isEmpty());
    EXPECT_TRUE(n->play());
    // At frame 15 every slot has a display chosen, so drawing nothing is due to the missing atlas
    // alone.
    n->advanceTime(0.5f);
    EXPECT_TRUE(drawn(n).empty());
    EXPECT_TRUE(logged("nope_tex.json")) << allLogs();
}

TEST_F(DragonBonesTest, FactoriesKeepTheirOwnData) {
    DragonBonesFactory a, b;
    ASSERT_TRUE(a.loadSkeletonData("anim/test_ske.json"));
    ASSERT_TRUE(a.loadTextureAtlasData("anim/test_tex.json"));
    EXPECT_EQ(a.getArmatureNames(), std::vector<std::string>{"Armature"});
    // Data loaded into one factory must not appear in another; there is no shared store.
    EXPECT_FALSE(b.hasSkeleton());
    // Unlike ArmatureNode::create, the factory answers with null, both when it has no data and
    // when the name is unknown.
    EXPECT_EQ(b.buildArmatureNode(), nullptr);
    EXPECT_EQ(a.buildArmatureNode("Other"), nullptr);
    ArmatureNode* n = a.buildArmatureNode("Armature");
    a.clear();  // the node keeps the data it was built from
    ASSERT_NE(n, nullptr);
    n->play();
    n->advanceTime(1.f / 6);
    // One sixth of a second is frame 5: the body is half way from 40 to 20, and the button has
    // just come on.
    EXPECT_NEAR(n->getBoneTransform("body").ty, 30.f, 1e-3f);
    // Three quads show that the pictures outlive the factory's clearing as well as the bones do.
    EXPECT_EQ(drawn(n).size(), 3u);
}

}  // namespace
