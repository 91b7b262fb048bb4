// For tests that photograph buttons and pop-ups: a drawn stand-in page (the
// logo page's sky, covering the window, entered as the page of any scene), a
// headless renderer of a given window size, and the first checks a player
// would make of a shot.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "core/TikoBaseView.h"
#include "core/TikoPageFactory.h"
#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

class SkyPage : public TikoBaseView {
public:
    static SkyPage* create() { return finishCreate(new (std::nothrow) SkyPage()); }
    void onRun() override {
        engine::Sprite* sky = engine::Sprite::create("loader/logo_bj.png");
        const engine::Size win = engine::Director::getInstance()->getVisibleSize();
        sky->setPosition(win.width / 2.f, win.height / 2.f);
        sky->setScale(TikoScreenManager::getInstance()->getScreenBigScale(680, 1024));
        addChild(sky);
    }
};

// Enters scene with the sky as its page, at once.
inline void enterSkyPage(CURRENTSCENE scene) {
    TikoPageFactory::setTestBuilder([](CURRENTSCENE) -> engine::Node* { return SkyPage::create(); });
    TikoScreenManager::getInstance()->changeScene(scene, false);
}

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
