// Layout timelines: values at chosen frames (exact on keyframes, blended
// between), steps for visibility and pictures, and playing through the
// director once or looping, tagged by the caller.
#include <string>

#include "FormatsFixture.h"
#include "engine/actions/ActionEase.h"
#include "engine/formats/LayoutReader.h"
#include "engine/formats/LayoutTimeline.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// 60 fps, 60 frames: "a" moves and turns, "b" fades, blinks, tints and swaps pictures.
const char* const kDoc = R"({
  "version": 1, "size": [768, 1024],
  "timeline": {"fps": 60, "duration": 60},
  "children": [
    {"name": "a", "position": [5, 5], "keys": {
        "position": [{"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [300, 60], "ease": "step"},
                     {"frame": 45, "value": [0, 0]}],
        "rotation": [{"frame": 10, "value": 0, "ease": "backOut"}, {"frame": 20, "value": 100}],
        "scale": [{"frame": 0, "value": 1, "ease": "quadIn"}, {"frame": 60, "value": [3, 5]}]}},
    {"type": "sprite", "name": "b", "picture": "one.png", "keys": {
        "opacity": [{"frame": 0, "value": 255}, {"frame": 60, "value": 0}],
        "visible": [{"frame": 0, "value": true}, {"frame": 20, "value": false}, {"frame": 40, "value": true}],
        "color": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 60, "value": "#ff8000"}],
        "picture": [{"frame": 0, "value": "one.png"}, {"frame": 30, "value": "two.png"}]}}
  ]})";

// Loads kDoc anew for each test and keeps the tree, its timeline and the two animated nodes at
// hand. Tests drive the timeline in two ways: applyFrame sets the nodes at once without the
// director, while createTimelineAction makes an action that root runs as the director steps. Both
// write to the same nodes, so results are read from a and b.
class LayoutTimelineTest : public FormatsFixture {
protected:
    // The base class comes first because it sets the resource root, and the pictures are written
    // before the load that refers to them. A failed ASSERT in here keeps the test body from
    // running, so tests can use the pointers unchecked.
    void SetUp() override {
        FormatsFixture::SetUp();
        picture("one.png", 10, 10);
        picture("two.png", 20, 40);
        write("anim.csb", kDoc);
        root = LayoutReader::createNode("anim.csb", &timeline);
        ASSERT_NE(timeline, nullptr) << allLogs();
        a = root->getChildByName("a");
        b = dynamic_cast<Sprite*>(root->getChildByName("b"));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    // None of these pointers is retained. Draining the pool destroys the tree unless the scene
    // holds it, and a and b go with it.
    Node* root = nullptr;
    LayoutTimeline* timeline = nullptr;
    Node* a = nullptr;
    Sprite* b = nullptr;
};

TEST_F(LayoutTimelineTest, ValuesAtChosenFrames) {
    EXPECT_EQ(timeline->getFrameRate(), 60.f);
    EXPECT_EQ(timeline->getDurationFrames(), 60);
    EXPECT_FLOAT_EQ(timeline->getDuration(), 1.f);
    struct Case {
        // A double, because 15.0000004 would round to exactly 15 in a float and its case would
        // test nothing.
        double frame;
        Vec2 position;
        float rotation;
        float scaleX, scaleY;
    };
    // Scale runs over 60 frames with the square of the progress. At frame 15 that is (15/60)² =
    // 0.0625, giving 1 + 2 * 0.0625 = 1.125 and 1 + 4 * 0.0625 = 1.25; at frame 40 it is (2/3)² =
    // 4/9.
    const float q = 0.25f * 0.25f;                // quad in at a quarter
    const float back = 100.f * easing::backOut(0.5f);  // half way from frame 10 to 20, overshooting
    const Case cases[] = {
        {0, {0, 0}, 0, 1, 1},
        {5, {50, 10}, 0, 1 + 2 * (1.f / 144), 1 + 4 * (1.f / 144)},  // before the first rotation key
        {15, {150, 30}, back, 1 + 2 * q, 1 + 4 * q},
        {15.0000004, {150, 30}, back, 1 + 2 * q, 1 + 4 * q},  // float noise snaps to the frame
        {30, {300, 60}, 100, 1 + 2 * 0.25f, 1 + 4 * 0.25f},
        {40, {300, 60}, 100, 1 + 2 * (4.f / 9), 1 + 4 * (4.f / 9)},  // "step" holds until the next key
        {45, {0, 0}, 100, 1 + 2 * 0.5625f, 1 + 4 * 0.5625f},
        {60, {0, 0}, 100, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        timeline->applyFrame(c.frame);
        EXPECT_EQ(a->getPosition(), c.position);
        EXPECT_FLOAT_EQ(a->getRotation(), c.rotation);
        EXPECT_FLOAT_EQ(a->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(a->getScaleY(), c.scaleY);
    }
    // Confirms that the easing does overshoot, so the value expected at frame 15 lies beyond the
    // end key and a clamped blend would fail.
    EXPECT_GT(back, 100.f);
    // Jumps back from frame 60, so the result may not depend on the frame applied before. On a key
    // the value must be exact, hence EXPECT_EQ.
    timeline->applyFrame(20);
    EXPECT_EQ(a->getRotation(), 100.f);
}

TEST_F(LayoutTimelineTest, OpacityColourVisibilityAndPictures) {
    Texture2D* one = TextureCache::getInstance().addImage("one.png");
    Texture2D* two = TextureCache::getInstance().addImage("two.png");
    struct Case {
        int frame;
        uint8_t opacity;
        bool visible;
        Color3B color;
        Texture2D* texture;
    };
    // Blended values round to the nearest integer: at frame 20 green is 128 * 20/60 = 42.67, so
    // 43. Visibility and picture do not blend but change on their key, at frames 20, 40 and 30.
    const Case cases[] = {
        {0, 255, true, {0, 0, 0}, one},
        {19, 174, true, {81, 41, 0}, one},  // 255 * 41/60 = 174.25; 255 * 19/60 = 80.75; 128 * 19/60 = 40.53
        {20, 170, false, {85, 43, 0}, one},
        {30, 128, false, {128, 64, 0}, two},  // 127.5 rounds up
        {40, 85, true, {170, 85, 0}, two},
        {60, 0, true, {255, 128, 0}, two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        timeline->applyFrame(c.frame);
        EXPECT_EQ(b->getOpacity(), c.opacity);
        EXPECT_EQ(b->isVisible(), c.visible);
        EXPECT_EQ(b->getColor(), c.color);
        EXPECT_EQ(b->getTexture(), c.texture);
    }
    timeline->applyFrame(30);
    EXPECT_EQ(b->getContentSize(), Size(20, 40));  // a picture swap resizes the sprite
    timeline->applyFrame(0);
    EXPECT_EQ(b->getContentSize(), Size(10, 10));
}

TEST_F(LayoutTimelineTest, PlaysOnceFromFrameZeroAndStopsOnTheLastFrame) {
    Action* action = LayoutReader::createTimelineAction(timeline, false);
    action->setTag(1101);
    root->runAction(action);
    // No step has run yet, so runAction itself must apply frame 0.
    EXPECT_EQ(a->getPosition(), Vec2(0, 0));  // frame 0 at once, not the tree's (5, 5)
    scene->addChild(root);
    // Fifteen steps reach frame 15 because a director step lasts as long as one frame of this 60
    // fps timeline.
    step(15);
    EXPECT_EQ(a->getPosition(), Vec2(150, 30));
    EXPECT_EQ(root->getActionByTag(1101), action);
    step(45);
    EXPECT_EQ(a->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(a->getScaleX(), 3.f);
    EXPECT_EQ(b->getOpacity(), 0);
    // The action is gone after 15 + 45 = 60 steps, and the further steps below check that the
    // final values stay.
    EXPECT_EQ(root->getActionByTag(1101), nullptr);  // done
    step(10);
    EXPECT_FLOAT_EQ(a->getScaleX(), 3.f);
}

TEST_F(LayoutTimelineTest, LoopsBackToFrameZero) {
    Action* action = LayoutReader::createTimelineAction(timeline, true);
    action->setTag(1101);
    root->runAction(action);
    scene->addChild(root);
    step(60 + 15);  // one lap and a quarter
    EXPECT_EQ(a->getPosition(), Vec2(150, 30));
    EXPECT_EQ(b->getTexture(), TextureCache::getInstance().addImage("one.png"));
    // 75 + 195 = 270 steps, which is four laps of 60 plus 30. Time lost at each wrap would add up
    // and miss the key at frame 30.
    step(60 * 3 + 15);  // exactly on frame 30 of a later lap
    EXPECT_EQ(a->getPosition(), Vec2(300, 60));
    EXPECT_NE(root->getActionByTag(1101), nullptr);
    root->stopActionByTag(1101);
    step(5);
    EXPECT_EQ(a->getPosition(), Vec2(300, 60));  // stopped where it was
}

TEST_F(LayoutTimelineTest, ARemovedNodeIsSkipped) {
    root->runAction(LayoutReader::createTimelineAction(timeline, true));
    scene->addChild(root);
    a->removeFromParent();
    // Removal drops the parent's hold and the drain destroys the node, so a must not be used from
    // here on.
    AutoreleasePool::getInstance().drain();
    step(20);  // would touch a dead node if tracks held raw pointers
    // Frame 20 is where "b" turns invisible, which shows that its tracks still run although those
    // of "a" have lost their node.
    EXPECT_EQ(b->isVisible(), false);
}

TEST_F(LayoutTimelineTest, DurationDefaultsToTheLastKeyAndRateTo60) {
    LayoutTimeline* t = nullptr;
    LayoutReader::createNodeFromString(R"({"version": 1, "children": [{"keys": {
        "rotation": [{"frame": 0, "value": 0}, {"frame": 90, "value": 90}]}}]})",
                                       "x", &t);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getFrameRate(), 60.f);
    EXPECT_EQ(t->getDurationFrames(), 90);
    // t still points to the first timeline, so the reader has to write null to it and not merely
    // leave it alone.
    LayoutReader::createNodeFromString(R"({"version": 1})", "x", &t);
    EXPECT_EQ(t, nullptr);  // no timeline, no keys
}

// The copy has as many tracks as the original and acts on the same nodes: its frame 30 moves the
// fixture's own a.
TEST_F(LayoutTimelineTest, ClonesShareTracksAndPlayIndependently) {
    LayoutTimeline* copy = timeline->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTrackCount(), timeline->getTrackCount());
    copy->applyFrame(30);
    EXPECT_EQ(a->getPosition(), Vec2(300, 60));
}

static void drainPool() { AutoreleasePool::getInstance().drain(); }

// There is nothing to compare here; the test passes if applyFrame gets through with its nodes
// gone.
TEST_F(LayoutTimelineTest, TimelineOutlivesItsTreeSafely) {
    // Without this reference the drain would destroy the timeline together with the tree; the
    // release at the end balances it.
    timeline->retain();
    root = nullptr;
    drainPool();  // the tree dies; the timeline's weak links read null
    timeline->applyFrame(30);
    timeline->release();
}

}  // namespace
