// The fixture every game test builds on: a fresh process state (every game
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

class TikoMoveToolView;
class TikoToolView;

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
    static void down(const engine::Vec2& p) { director()->handleTouch(engine::TouchPhase::Began, p); }
    static void move(const engine::Vec2& p) { director()->handleTouch(engine::TouchPhase::Moved, p); }
    static void up(const engine::Vec2& p) { director()->handleTouch(engine::TouchPhase::Ended, p); }
    // A press and release of the back key.
    static void back();
    // Taps a node where it stands (see where()).
    static void tapNode(engine::Node* node) { tap(where(node)); }

    // --- Tool boxes ---
    // The first tool of a box named name, in its groups' order; null when none.
    static engine::Node* toolOf(TikoToolView* box, const std::string& name);
    // Shows page p of a paged box at once, as a settled swipe does.
    static void showToolPage(TikoMoveToolView* box, int page);
    // Presses a tool, moves up past the drag threshold and lets the copy grow
    // to full size; answers where the finger is (the tool's own place when null).
    static engine::Vec2 liftTool(engine::Node* tool);

    // The generated asset tree as the resource root, with the search paths start-up adds.
    static void useAssetTree();
    // Sets the window (and a cut-out band at the top), then builds the running scene.
    void open(float w, float h, float safeTop = 0.f);

    // The first direct child of parent with that name and tag (any tag when tag is -2; null parent: null).
    static engine::Node* child(engine::Node* parent, const std::string& name, int tag = -2);
    // The node's position (its anchor point) in window points; far off the window for a null node,
    // so a missing node is never hit.
    static engine::Vec2 where(engine::Node* node);
    // The window point of a node's centre.
    static engine::Vec2 centreOf(engine::Node* node);
    // Whether the node and all its ancestors are shown (false for null).
    static bool shown(engine::Node* node);
    // The copy a drag puts on the effect layer, or null.
    static engine::Node* dropView();
    // Whether the background tunes could be made (they need the MP3 encoder) and the mixer opens.
    static bool canPlayMusic();

    testsupport::ScratchDir data{"salon-game"};
    testsupport::ScratchDir sounds{"salon-game"};
    const std::string dataDir = data.path();
    const std::string soundDir = sounds.path();
    engine::Scene* scene = nullptr;
};
