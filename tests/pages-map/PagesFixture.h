// The fixture of the page tests: the game fixture (fresh singletons, a
// temporary store, the five layers in a running scene) on the real asset
// tree, with helpers to find layout children and tap them where they are.
#pragma once

#include <string>

#include "GameFixture.h"
#include "engine/scene/Node.h"

class PagesFixture : public GameFixture {
protected:
    void SetUp() override;

    // The window size the pages are built for.
    static void setWindow(float w, float h) { director()->setWinSize(engine::Size(w, h)); }
    // The page the main layer shows now (null when none).
    static engine::Node* page();
    // The first direct child of parent with that name and tag (any tag when tag is -2).
    static engine::Node* child(engine::Node* parent, const std::string& name, int tag = -2);
    // The window point of a node's centre.
    static engine::Vec2 centreOf(engine::Node* node);
    static void down(const engine::Vec2& p) { director()->handleTouch(engine::TouchPhase::Began, p); }
    static void up(const engine::Vec2& p) { director()->handleTouch(engine::TouchPhase::Ended, p); }
};
