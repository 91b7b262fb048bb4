// The running scene's construction; see TikoMain.h.
#include "core/TikoMain.h"

#include "core/LanguageManager.h"
#include "core/SearchFolders.h"
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "state/TikoLocalManager.h"

using namespace engine;

void TikoMain::addSearchPaths() {
    FileUtils& files = FileUtils::getInstance();
    for (const char* path : kAssetSearchFolders) files.addSearchPath(path);
    LanguageManager::getInstance()->applySearchPath();
}

void TikoMain::onRun() {
    addSearchPaths();

    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    TikoLocalManager::getInstance()->onReadLocal();

    scene->addChild(TikoBgLayer::getInstance());
    scene->addChild(TikoMainLayer::getInstance());
    scene->addChild(TikoButtonLayer::getInstance());
    scene->addChild(TikoUiLayer::getInstance());
    scene->addChild(TikoEffectLayer::getInstance());

    const Size win = director->getVisibleSize();
    // "hei.png" is 10 x 10, so a tenth of the target size stretches it over the banner area.
    Sprite* backdrop = Sprite::create("hei.png");
    backdrop->setAnchorPoint(Vec2(0.5f, 0.f));
    backdrop->setPosition(win.width * 0.5f, 0.f);
    backdrop->setName(kBannerBgName);
    backdrop->setScaleX(win.width * 0.1f);
    // Only behind the host's banner itself: the band above it shows the page's own background.
    backdrop->setScaleY((TikoSDKManager::getBannerHeight() - TikoSDKManager::kBannerBand) * 0.1f);
    scene->addChild(backdrop);
    backdrop->setVisible(false);

    Sprite* ads = Sprite::create("ads.png");
    ads->setAnchorPoint(Vec2(0.5f, 1.f));
    ads->setPosition(win.width * 0.5f, TikoSDKManager::getBannerHeight());
    scene->addChild(ads);
    ads->setName(kAdsName);
    ads->setVisible(false);
}
