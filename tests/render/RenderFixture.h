// Shared set-up for the drawing tests: a small headless window, a running
// scene and helpers to read pixels at window points (y up).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Texture2D.h"

namespace rendertest {

constexpr int kWin = 64;  // the test window is kWin x kWin points

// A 20 x 20 picture in four colours: red top-left, green top-right, blue
// bottom-left, white bottom-right.
engine::Texture2D* makeQuadrants();
engine::Texture2D* makeSolid(engine::Color4B c, int w = 20, int h = 20);

// Within 3 levels per channel: blending and filtering round a little.
::testing::AssertionResult near(const engine::Color4B& actual, const engine::Color4B& expected, int tolerance = 3);

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override { open(false); }
    void TearDown() override;
    void open(bool software);

    // Draws the running scene and reads the window back.
    engine::Image frame();
    // The pixel under window point (x, y), y up.
    static engine::Color4B at(const engine::Image& image, float x, float y);

    std::unique_ptr<engine::Renderer> renderer_;
    engine::Scene* scene_ = nullptr;
};

}  // namespace rendertest
