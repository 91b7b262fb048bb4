// For tests that photograph buttons and pop-ups: a drawn stand-in page (the
// logo page's sky, covering the window, entered as the page of any scene);
// the renderer and the checks of a shot come from support/Shots.h.
#pragma once

#include <new>

#include "Shots.h"
#include "core/TikoBaseView.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "engine/Director.h"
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
    TikoSceneTable::setTestBuilder([](CURRENTSCENE) -> engine::Node* { return SkyPage::create(); });
    TikoScreenManager::getInstance()->changeScene(scene, false);
}
