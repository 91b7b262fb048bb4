// Shots for tests: a headless renderer of a given window size, a frame drawn
// and saved for looking at, and the first checks a player would make of it.
// Engine only, so engine-level tests can take shots as the game's do. Pixels
// are read in window points with y up, as the scene places things.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

// A headless renderer of w x h points that clears to black; null when none opens.
inline std::unique_ptr<engine::Renderer> openShotRenderer(int w, int h) {
    engine::RendererOptions options;
    options.width = w;
    options.height = h;
    options.headless = true;
    options.highDpi = false;
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::create(options);
    if (renderer) renderer->setClearColor(engine::Color4B(0, 0, 0, 255));
    return renderer;
}

// Draws the scene, saves the frame as path for looking at, and returns it.
inline engine::Image takeShot(engine::Renderer& renderer, engine::Scene* scene, const std::string& path) {
    renderer.drawScene(scene);
    engine::Image image = renderer.readPixels();
    image.saveToPNG(path);
    return image;
}

// The shot's pixel at window point x, y: y counts up from the bottom, as in the scene.
inline engine::Color4B shotPixel(const engine::Image& image, int x, int y) {
    return image.getPixel(x, image.getHeight() - 1 - y);
}

inline bool isClear(const engine::Color4B& c) { return c.r == 0 && c.g == 0 && c.b == 0; }
inline bool isLight(const engine::Color4B& c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// Nothing of openShotRenderer's clear colour is left at the four corners.
inline void expectCornersCovered(const engine::Image& image) {
    const int w = image.getWidth(), h = image.getHeight();
    for (auto [x, y] : {std::pair{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}})
        EXPECT_FALSE(isClear(shotPixel(image, x, y))) << "corner " << x << "," << y;
}
