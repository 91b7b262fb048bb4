// The fixture of the interface tests: the game fixture with the generated
// asset tree on the search paths (as start-up adds them), a window of a
// chosen shape, and touches aimed at nodes.
#pragma once

#include <string>

#include "GameFixture.h"
#include "bridge/TikoSDKManager.h"
#include "core/TestReset.h"
#include "core/TikoBaseView.h"

// A page that takes every touch it is offered and counts them.
class ProbePage : public TikoBaseView {
public:
    static ProbePage* create();
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class UiFixture : public GameFixture {
protected:
    void SetUp() override;

    // Sets the window (and a cut-out band at the top), then builds the running scene.
    void open(float w, float h, float safeTop = 0.f);
    // A probe page in the main layer, under everything else.
    ProbePage* addProbePage();

    // The node's anchor point in window points.
    static engine::Vec2 where(engine::Node* node);
    static void tapNode(engine::Node* node) { tap(where(node)); }
    static void down(const engine::Vec2& p) { director()->handleTouch(engine::TouchPhase::Began, p); }
    static void move(const engine::Vec2& p) { director()->handleTouch(engine::TouchPhase::Moved, p); }
    static void up(const engine::Vec2& p) { director()->handleTouch(engine::TouchPhase::Ended, p); }
    static void back() {
        director()->handleKey(engine::KeyCode::Back, true);
        director()->handleKey(engine::KeyCode::Back, false);
    }
    // Whether the node and all its ancestors are shown.
    static bool shown(engine::Node* node);
    // The picture file a sprite shows ("" for none).
    static std::string picture(engine::Node* node);
    static bool storedBool(const char* key, bool fallback);
};
