// What each command does, seen through the runner's hooks: how many frames
// pass, which touches go where and in which order, what reaches the host.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <chrono>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "LoopbackServer.h"
#include "ScratchDir.h"
#include "engine/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Layer.h"
#include "play/ScriptRunner.h"

using namespace engine;

namespace {

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        ScriptRunner::Hooks hooks;
        hooks.step = [this] {
            ++frames;
            Director::getInstance()->stepFrame();
        };
        hooks.touch = [this](TouchPhase phase, const Vec2& p) {
            log.push_back(phaseName(phase) + " " + std::to_string(int(std::lround(p.x))) + " " +
                          std::to_string(int(std::lround(p.y))) + " @" + std::to_string(frames));
        };
        hooks.backKey = [this](bool pressed) { log.push_back(pressed ? "back-down" : "back-up"); };
        hooks.deliver = [this](HostCallback c, const std::string& arg) {
            log.push_back(std::string("host ") + hostCallbackName(c) + (arg.empty() ? "" : " " + arg));
        };
        hooks.shot = [this](const std::string& path) {
            log.push_back("shot " + path);
            return path.find("fail") == std::string::npos;
        };
        runner = std::make_unique<ScriptRunner>(hooks);
    }
    void TearDown() override {
        runner.reset();
        Director::getInstance()->reset();
    }
    static std::string phaseName(TouchPhase p) {
        switch (p) {
            case TouchPhase::Began: return "down";
            case TouchPhase::Moved: return "move";
            case TouchPhase::Ended: return "up";
            case TouchPhase::Cancelled: return "cancel";
        }
        return "?";
    }

    // A running scene holding one named node of the given size at (100, 100).
    static Node* onStage(const char* name, const Size& size) {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Node* node = Node::create();
        node->setName(name);
        node->setContentSize(size);
        node->setPosition(100, 100);
        scene->addChild(node);
        return node;
    }

    long frames = 0;
    std::vector<std::string> log;
    std::unique_ptr<ScriptRunner> runner;
};

struct Case {
    const char* script;
    long frames;
    std::vector<std::string> log;
};

TEST_F(ScriptRunnerTest, CommandsStepFramesAndTouchInOrder) {
    const Case cases[] = {
        {"wait 0.5", 30, {}},
        {"wait 0.004", 0, {}},  // less than half a frame
        {"tap 10 20", 0, {"down 10 20 @0", "up 10 20 @0"}},
        {"down 1 2\nwait 0.05\nmove 3 4\nup 5 6", 3, {"down 1 2 @0", "move 3 4 @3", "up 5 6 @3"}},
        {"drag 0 0 60 30 0.05", 3,
         {"down 0 0 @0", "move 20 10 @1", "move 40 20 @2", "move 60 30 @3", "up 60 30 @3"}},
        {"drag 5 5 9 9 0", 0, {"down 5 5 @0", "up 9 9 @0"}},
        {"move 0 0 30 60 0.05", 3, {"move 10 20 @1", "move 20 40 @2", "move 30 60 @3"}},
        {"back", 0, {"back-down", "back-up"}},
        {"host splash-close\nhost app-list \"a,,b\"", 0, {"host onSplashClose", "host setAppList a,,b"}},
        {"shot one.png", 0, {"shot one.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        frames = 0;
        log.clear();
        std::string error;
        EXPECT_TRUE(runner->runText(c.script, &error)) << error;
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(log, c.log);
    }
    EXPECT_EQ(runner->getWrittenFiles(), std::vector<std::string>{"one.png"});
    EXPECT_EQ(runner->getFrameStats().frames, 39);
}

// A late callback comes at the start of the frame it falls due, while the
// script goes on; one from another thread reaches the deliver hook off this
// thread; one not yet due when the runner goes is never delivered.
TEST_F(ScriptRunnerTest, LateAndThreadedCallbacksComeWhenAndWhereAsked) {
    std::mutex mutex;
    std::vector<std::string> here;     // delivered on this thread, with the frame
    std::map<std::string, long> away;  // delivered on another: the earliest frame it can have run at
    std::atomic<long> stepped{0};
    const std::thread::id main = std::this_thread::get_id();
    ScriptRunner::Hooks hooks;
    hooks.step = [&] { ++stepped; };
    hooks.deliver = [&](HostCallback c, const std::string&) {
        std::lock_guard<std::mutex> lock(mutex);
        if (std::this_thread::get_id() == main)
            here.push_back(std::string(hostCallbackName(c)) + " @" + std::to_string(stepped.load()));
        else
            away[hostCallbackName(c)] = stepped.load();
    };
    {
        ScriptRunner late(hooks);
        std::string error;
        ASSERT_TRUE(late.runText("host splash-close after 0.5\nhost banner-loaded\nwait 1\n"
                                 "host reward-loaded after 0.1 from-thread\nwait 0.2\n"
                                 "host reward-complete from-thread\nhost banner-closed after 9",
                                 &error))
            << error;
    }
    EXPECT_EQ(here, (std::vector<std::string>{"onBannerSuccess @0", "onSplashClose @30"}));
    ASSERT_EQ(away.size(), 2u);
    EXPECT_GE(away["onRewardVideoSuccess"], 66) << "not before it falls due";
    EXPECT_GE(away["onRewardVideoCloseComplete"], 72);
}

// Offsets are design points, so they shrink and grow with the window's fit.
TEST_F(ScriptRunnerTest, APathsOffsetGrowsWithTheWindow) {
    onStage("hair", Size(20, 20));
    const struct {
        Size window;
        const char* log;
    } cases[] = {
        {Size(768, 1024), "down 130 70 @0"}, {Size(384, 512), "down 120 90 @0"}, {Size(1080, 2400), "down 138 54 @0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        Director::getInstance()->setWinSize(c.window);
        log.clear();
        std::string error;
        ASSERT_TRUE(runner->runText("down @hair +20,-40", &error)) << error;
        EXPECT_EQ(log, std::vector<std::string>{c.log});
    }
}

TEST_F(ScriptRunnerTest, RelativeFilesGoToTheOutputFolder) {
    const testsupport::ScratchDir scratch{"salon-runner-out"};
    ASSERT_FALSE(scratch.path().empty());
    const std::string out = scratch.path();
    runner->setOutputDir(out);
    ASSERT_TRUE(runner->runText("shot frames/a.png\nshot /abs-b.png"));
    EXPECT_EQ(log, (std::vector<std::string>{"shot " + out + "/frames/a.png", "shot /abs-b.png"}));
    EXPECT_TRUE(std::filesystem::is_directory(out + "/frames")) << "the shot's folder is made";
}

TEST_F(ScriptRunnerTest, AFailingCommandStopsTheScriptAndNamesItsLine) {
    Node* start = onStage("start", Size(10, 10));

    std::string error;
    EXPECT_TRUE(runner->runText("tap @start", &error)) << error;
    EXPECT_EQ(log, (std::vector<std::string>{"down 105 105 @0", "up 105 105 @0"}));

    log.clear();
    start->setVisible(false);
    EXPECT_FALSE(runner->runText("wait 0.1\ntap @start\nwait 1", &error));
    EXPECT_EQ(error, "line 2: no shown node matches @start");
    EXPECT_EQ(frames, 6);  // the wait after the failing line never ran
    EXPECT_TRUE(log.empty());

    EXPECT_FALSE(runner->runText("shot fail.png", &error));
    EXPECT_NE(error.find("line 1: cannot save"), std::string::npos) << error;
    EXPECT_FALSE(runner->runText("wait 1\nwait x", &error));
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    EXPECT_EQ(frames, 6) << "a script with a bad line runs nothing";
}

}  // namespace

namespace {

// A frame's time is what the player waits for, not only what the main thread
// computes: drawing finished by the GL driver's own threads, or a present that
// waits for them, shows as a slow frame.
TEST(ScriptRunnerFrameTime, WaitingForDrawingAndPresentCounts) {
    int frame = 0;
    ScriptRunner::Hooks hooks;
    hooks.step = [&frame] {
        if (++frame == 3) std::this_thread::sleep_for(std::chrono::milliseconds(40));  // blocked, not busy
    };
    ScriptRunner runner(hooks);
    runner.advance(5.f / 60.f);
    const ScriptRunner::FrameStats& stats = runner.getFrameStats();
    EXPECT_EQ(stats.frames, 5);
    EXPECT_GE(stats.maxMs, 40.0);
    ASSERT_EQ(stats.overBudget.size(), 1u);
    EXPECT_GE(stats.overBudget[0].ms, 40.0);
}

// A scripted run sees the network as a player would: while a request is in
// flight, frames keep to real time; otherwise they run as fast as they can.
TEST_F(ScriptRunnerTest, FramesKeepToRealTimeOnlyWhileARequestIsInFlight) {
    testsupport::LoopbackServer server;
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        res.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(server.start());
    using clock = std::chrono::steady_clock;

    runner->advance(1.f);  // 60 frames, nothing in flight: none waits for the clock
    EXPECT_EQ(runner->getFrameStats().pacedFrames, 0);

    bool answered = false;
    HttpClient::getInstance()->get(server.url("/slow"), "slow",
                                   [&](const HttpResponse&) { answered = true; });
    const auto start = clock::now();
    runner->advance(0.25f);  // 15 frames while the answer is on its way
    EXPECT_GE(clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_GE(runner->getFrameStats().pacedFrames, 15);
    for (int i = 0; i < 120 && !answered; ++i) runner->advance(1.f / 60.f);
    EXPECT_TRUE(answered);
    HttpClient::getInstance()->shutdown();
    server.stop();
}

}  // namespace
