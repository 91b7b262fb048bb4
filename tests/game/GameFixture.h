// The fixture of the game's spine tests: a fresh process state (every game
// singleton and the director reset), a store in a temporary folder, a few
// generated sound files on the search path, and the running scene with the
// five global layers in their start-up order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchDir.h"
#include "engine/Director.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The running scene with background, main, button, UI and effect layers.
    void buildRunningScene();
    // Closes and reopens the store, resets every singleton: a new launch on the same data.
    void restart();

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void advance(float seconds) { director()->advance(seconds); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->stepFrame();
    }
    // Host calls the bridge placeholder saw, by name.
    static int hostCalls(const std::string& name);
    // Effects really started by the sound manager, by file.
    static int played(const std::string& file);
    static void tap(const engine::Vec2& point);
    // Whether the background tunes could be made (they need the MP3 encoder) and the mixer opens.
    static bool canPlayMusic();

    testsupport::ScratchDir data{"salon-game"};
    testsupport::ScratchDir sounds{"salon-game"};
    const std::string dataDir = data.path();
    const std::string soundDir = sounds.path();
    engine::Scene* scene = nullptr;
};
