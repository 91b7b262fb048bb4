// The soak runs' frame watchdog: frames that keep beating never trip it; a
// frame that stops for longer than the limit ends the process with the hang
// exit code and a report naming what was being played.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "play/FrameWatchdog.h"

namespace {

TEST(FrameWatchdogTest, BeatingFramesAreLeftAlone) {
    FrameWatchdog watchdog(0.5, "salon");
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        watchdog.beat();
    }
    SUCCEED() << "a second of frames, each well inside the limit";
}

TEST(FrameWatchdogDeathTest, AFrameThatStopsEndsTheRunNamingTheLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FrameWatchdog watchdog(0.3, "salon: random play, seed 9");
            watchdog.setContext("line 12 'tap 10.0 20.0'");
            std::this_thread::sleep_for(std::chrono::seconds(5));
        },
        testing::ExitedWithCode(FrameWatchdog::kHangExit),
        "salon: random play, seed 9: hang: a frame has run [0-9.]+ s of wall time, playing: line 12 'tap 10\\.0 20\\.0'");
}

}  // namespace
