// Host callbacks arrive on any thread and reach the sink only on the main
// thread, at the start of the next frame, in the order they arrived.
#include <atomic>

#include "BridgeFixture.h"

namespace {
// Checks the queue between the host's callbacks and the game. A test delivers callbacks, from its
// own thread or from others, and then steps one frame by hand, which hands them to the recording
// sink. Threads are joined before that step, so the sink's entries are read without a lock and an
// empty list proves that delivery alone runs nothing.
const HostCallback kAll[] = {
    HostCallback::RewardVideoSuccess,  HostCallback::RewardVideoClose,    HostCallback::RewardVideoCloseComplete,
    HostCallback::RewardNoNetwork,     HostCallback::RewardIsNetwork,     HostCallback::RewardRemoveReward,
    HostCallback::InterstitialSuccess, HostCallback::InterstitialCloseComplete, HostCallback::BannerSuccess,
    HostCallback::BannerClose,         HostCallback::AppList,             HostCallback::SplashClose,
};
}  // namespace

class CallbackQueueTest : public BridgeFixture {
protected:
    // The sink goes in after the base set-up, whose reset would otherwise clear it again.
    void SetUp() override {
        BridgeFixture::SetUp();
        bridge()->setSink(&sink);
    }
    RecordingSink sink;
};

TEST_F(CallbackQueueTest, OtherThreadCallbacksWaitForTheMainThread) {
    std::thread host([] {
        for (HostCallback c : kAll) HostBridge::deliver(c, c == HostCallback::AppList ? "a,b" : "");
    });
    host.join();
    EXPECT_TRUE(sink.entries.empty());  // nothing ran where it arrived
    step();
    // Stops the test on a wrong count, since the loop below indexes entries by the positions in
    // kAll.
    ASSERT_EQ(sink.entries.size(), std::size(kAll));
    for (size_t i = 0; i < std::size(kAll); ++i) {
        SCOPED_TRACE(hostCallbackName(kAll[i]));
        EXPECT_EQ(sink.entries[i].callback, kAll[i]);
        EXPECT_EQ(sink.entries[i].thread, std::this_thread::get_id());
    }
    // AppList is the eleventh of the callbacks in kAll, hence index 10. Moving it in that list
    // means changing this index.
    EXPECT_EQ(sink.entries[10].argument, "a,b");
}

// A host may answer from inside a call the game is making. Queuing even on the main thread keeps
// the game's handler from running in the middle of that call.
TEST_F(CallbackQueueTest, CallbacksFromTheMainThreadAreQueuedToo) {
    HostBridge::deliver(HostCallback::BannerSuccess);
    EXPECT_TRUE(sink.entries.empty());
    step();
    EXPECT_EQ(sink.entries.size(), 1u);
}

TEST_F(CallbackQueueTest, ManyThreadsKeepEachThreadsOrder) {
    // Two host threads each report a numbered run of app lists; whatever the
    // interleaving, each thread's own order survives and nothing is lost.
    constexpr int kPerThread = 200;
    // Both threads spin until this turns true, so their deliveries overlap instead of one
    // finishing before the other starts.
    std::atomic<bool> go{false};
    auto run = [&go](char who) {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kPerThread; ++i) HostBridge::deliver(HostCallback::AppList, who + std::to_string(i));
    };
    std::thread a(run, 'a'), b(run, 'b');
    go = true;
    a.join();
    b.join();
    step();
    ASSERT_EQ(sink.entries.size(), size_t(2 * kPerThread));
    int nextA = 0, nextB = 0;
    for (const auto& e : sink.entries) {
        // The first letter picks the counter of its thread, and the rest must be that thread's
        // next number. The order a0, b0, a1 passes; a1 before a0 fails at once.
        int& next = e.argument[0] == 'a' ? nextA : nextB;
        EXPECT_EQ(e.argument.substr(1), std::to_string(next));
        ++next;
    }
    // The total of 400 alone could hide a loss on one side made up by the other, so each thread
    // must reach 200.
    EXPECT_EQ(nextA, kPerThread);
    EXPECT_EQ(nextB, kPerThread);
}

TEST_F(CallbackQueueTest, AppListStringArrivesIntact) {
    // Stray commas must pass untouched, as splitting the list is not the bridge's work. The string
    // with a NUL is given its length, 3 + 1 + 6 = 10, because without it the constructor would
    // stop after "nul". The last is long enough to show up a fixed-size buffer.
    const std::string lists[] = {
        "",
        "com.a.one,com.b.two",
        ",,com.a.one,,com.b.two,",
        "com.\xE4\xB8\xAD\xE6\x96\x87.app,\xF0\x9F\x98\x80.emoji",  // Chinese and a character outside the BMP
        std::string("nul\0inside", 10),
        std::string(100000, 'x'),
    };
    std::thread host([&lists] {
        for (const std::string& l : lists) HostBridge::deliver(HostCallback::AppList, l);
    });
    host.join();
    step();
    ASSERT_EQ(sink.entries.size(), std::size(lists));
    for (size_t i = 0; i < std::size(lists); ++i) EXPECT_EQ(sink.entries[i].argument, lists[i]) << "list " << i;
}

TEST_F(CallbackQueueTest, ACallbackDeliveredWhileHandlingOneWaitsForTheNextFrame) {
    // Records first and then delivers from inside the handler. If the queue kept draining what was
    // added meanwhile, the first step would give two entries, and a handler that always answers
    // could hold the frame for ever.
    struct Chaining : RecordingSink {
        void onHostCallback(HostCallback c, const std::string& a) override {
            RecordingSink::onHostCallback(c, a);
            if (c == HostCallback::SplashClose) HostBridge::deliver(HostCallback::BannerSuccess);
        }
    } chaining;
    bridge()->setSink(&chaining);
    HostBridge::deliver(HostCallback::SplashClose);
    step();
    EXPECT_EQ(chaining.entries.size(), 1u);
    step();
    ASSERT_EQ(chaining.entries.size(), 2u);
    EXPECT_EQ(chaining.entries[1].callback, HostCallback::BannerSuccess);
}

// The missing sink matters when the frame runs, not when the callback is delivered. That step uses
// the callback up, so a sink set afterwards gets nothing.
TEST_F(CallbackQueueTest, WithoutASinkTheCallbackIsLoggedAndDropped) {
    bridge()->setSink(nullptr);
    HostBridge::deliver(HostCallback::BannerClose);
    step();
    EXPECT_TRUE(logged("onBannerClose"));
    bridge()->setSink(&sink);
    step();
    EXPECT_TRUE(sink.entries.empty());  // not kept for a later sink
}

#ifdef SALON_TESTING
// Only the callback delivered after the reset may arrive. Otherwise one test's leftovers would
// reach the sink of the next.
TEST_F(CallbackQueueTest, ResetDropsCallbacksQueuedBeforeIt) {
    HostBridge::deliver(HostCallback::SplashClose);
    bridge()->reset();
    bridge()->setSink(&sink);
    HostBridge::deliver(HostCallback::BannerSuccess);
    step();
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].callback, HostCallback::BannerSuccess);
}
#endif
