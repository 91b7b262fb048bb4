// Per-node schedules: interval, repeat count, delay, unscheduling, pausing.
#include <vector>

#include "EngineFixture.h"
#include "engine/scheduler/Scheduler.h"

using namespace engine;

namespace {

// Counts the frames on which scheduled callbacks run. Each test puts a node on the scene,
// schedules under one key and moves time on by single frames or by a span; the expected counts
// rest on a step of 1/60 s, so 0.1 s is 6 frames.
class Schedules : public EngineFixture {};

TEST_F(Schedules, CallsHappenOnTheFramesTheyAreDue) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> expectedFrames;  // over 20 frames
    };
    // A repeat count leaves out the first call, so 2 means three calls. In the last case the delay
    // of 0.1 s ends on frame 6, and the one repeat follows 0.05 s later on frame 9.
    const Case cases[] = {
        {"every frame", 0.f, Scheduler::REPEAT_FOREVER, 0.f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                               11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"every 0.05 s", 0.05f, Scheduler::REPEAT_FOREVER, 0.f, {3, 6, 9, 12, 15, 18}},
        {"repeat twice after the first", 0.1f, 2, 0.f, {6, 12, 18}},
        {"once after a delay", 0.f, 0, 0.2f, {12}},
        {"delay, then an interval", 0.05f, 1, 0.1f, {6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        scene->addChild(node);
        std::vector<int> frames;
        int frame = 0;
        node->schedule([&](float) { frames.push_back(frame); }, c.interval, c.repeat, c.delay, "k");
        for (frame = 1; frame <= 20; ++frame) director()->stepFrame();
        EXPECT_EQ(frames, c.expectedFrames);
        // The callback refers to locals of this pass, so the node must go before they do.
        node->removeFromParent();
    }
}

TEST_F(Schedules, UnscheduleFromInsideTheCallback) {
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule([&](float) {
        // The entry is removed while it is being run; the 30 frames stepped below would show any
        // later call.
        if (++calls == 3) node->unschedule("k");
    }, 0.f, "k");
    director()->advance(0.5f);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(node->isScheduled("k"));
}

TEST_F(Schedules, SameKeyReplacesAndPauseHolds) {
    Node* node = Node::create();
    scene->addChild(node);
    int first = 0, second = 0;
    node->schedule([&](float) { ++first; }, 0.f, "k");
    node->schedule([&](float) { ++second; }, 0.f, "k");
    director()->advance(0.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 6);
    node->pause();
    director()->advance(0.1f);
    EXPECT_EQ(second, 6);
    node->resume();
    director()->advance(0.1f);
    // Paused time is not made up: 6 more calls, not 12.
    EXPECT_EQ(second, 12);
}

TEST_F(Schedules, RemovedNodeStopsItsSchedules) {
    Node* node = Node::create();
    // Held by the test, because the node has to outlive its removal and be added again.
    node->retain();
    scene->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.f, "k");
    director()->stepFrame();
    node->removeFromParent();
    // Back on the scene, a schedule that had survived would run again and be counted.
    scene->addChild(node);
    director()->advance(0.1f);
    EXPECT_EQ(calls, 1);  // clean-up on removal unschedules
    node->release();
}

TEST_F(Schedules, PostedTasksRunAtTheStartOfTheNextFrame) {
    std::vector<int> order;
    Node* node = Node::create();
    scene->addChild(node);
    node->schedule([&](float) { order.push_back(2); }, 0.f, "k");
    director()->post([&] {
        order.push_back(1);
        director()->post([&] { order.push_back(3); });  // waits for the next frame
    });
    director()->stepFrame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    director()->stepFrame();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 2}));
}

}  // namespace
