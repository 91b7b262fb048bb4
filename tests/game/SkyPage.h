// For tests that photograph buttons and pop-ups: a drawn stand-in page (the
// logo page's sky, covering the window, entered as the page of any scene) and
// a headless renderer of a given window size.
#pragma once

#include <memory>
#include <new>

#include "core/TikoBaseView.h"
#include "core/TikoPageFactory.h"
#include "core/TikoScreenManager.h"
#include "engine/Director.h"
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
