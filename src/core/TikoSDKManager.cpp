#include "core/TikoSDKManager.h"

#include <cstdlib>

#include "bridge/HostBridge.h"
#include "bridge/HostInterface.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoMain.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/Director.h"
#include "engine/scene/Layer.h"
#include "state/TikoData.h"

using namespace engine;

#ifdef SALON_TESTING
std::vector<std::string>& TikoSDKManager::testCalls() {
    static std::vector<std::string>* calls = new std::vector<std::string>();  // never destroyed
    return *calls;
}
#define SALON_RECORD(name) testCalls().push_back(name)
#else
#define SALON_RECORD(name) ((void)0)
#endif

namespace {

HostBridge& host() { return *HostBridge::getInstance(); }

int currentScene() { return static_cast<int>(TikoScreenManager::getInstance()->getCurrentScene()); }

// The banner's two sprites in the running scene.
void setBannerArtShown(bool shown) {
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        for (const char* name : {TikoMain::kBannerBgName, TikoMain::kAdsName})
            if (Node* n = scene->getChildByName(name)) n->setVisible(shown);
    }
}

// The strip hidden, no longer wanted, and the page back down at the bottom.
void takeBannerDown() {
    setBannerArtShown(false);
    TikoData::getInstance()->setBannerVisible(false);
    TikoMainLayer::getInstance()->setPositionY(0.f);
}

}  // namespace

void TikoSDKManager::onBannerClose() {
    takeBannerDown();
    TikoData* data = TikoData::getInstance();
    data->setBannerSuccess(false);
    data->setBannerClose(true);
    TikoButtonLayer::getInstance()->setBannerClose();
}

// --- Banner -----------------------------------------------------------------

void TikoSDKManager::changeBanner() {
    setBannerArtShown(true);
    TikoMainLayer::getInstance()->setPositionY(getBannerHeight());
}

void TikoSDKManager::showBanner() {
    SALON_RECORD("showBanner");
    if (currentScene() <= 4) return;  // banners only on the stage pages
    TikoData* data = TikoData::getInstance();
    if (data->getBannerClose()) return;  // the player closed it less than 120 s ago
    if (data->getBannerSuccess()) changeBanner();
    data->setBannerVisible(true);
    host().call(hostmethods::kShowBanner);
}

void TikoSDKManager::hideBanner() {
    SALON_RECORD("hideBanner");
    takeBannerDown();
    host().call(hostmethods::kHideBanner);
}

float TikoSDKManager::getBannerHeight() {
    SALON_RECORD("getBannerHeight");
    const std::optional<std::string> answer = host().callForString(hostmethods::kGetBannerHeight);
    if (!answer) return 15.f;
    return static_cast<float>(std::atoi(answer->c_str())) + 15.f;  // the leading integer, as atoi reads it
}

// --- Full-screen ads and start-up --------------------------------------------

void TikoSDKManager::showChaYeAds() {
    SALON_RECORD("showChaYeAds");
    if (currentScene() == 5) showInterstial();
}

void TikoSDKManager::showInterstial() {
    SALON_RECORD("showInterstial");
    if (!TikoButtonLayer::getInstance()->getCanBeShowFull()) return;
    host().call(hostmethods::kShowInterstitial);
}

void TikoSDKManager::showRewardVideo() {
    SALON_RECORD("showRewardVideo");
    TikoSoundManager::getInstance()->onStopBgSoundAD();
    forgetLoadedVideo();
    host().call(hostmethods::kShowRewardVideo);
}


void TikoSDKManager::showSplash() {
    SALON_RECORD("showSplash");
    host().call(hostmethods::kShowSplash);
}

void TikoSDKManager::onAllInit() {
    SALON_RECORD("onAllInit");
    host().call(hostmethods::kOnAllInit);
}

// --- Pages and services of the host -------------------------------------------

void TikoSDKManager::onExit() {
    SALON_RECORD("onExit");
    host().call(hostmethods::kOnExit);
}

void TikoSDKManager::onApp(std::string id) {
    SALON_RECORD("onApp");
    host().call(hostmethods::kOnApp, id);
}

void TikoSDKManager::showCommon() {
    SALON_RECORD("showCommon");
    host().call(hostmethods::kShowCommon);
}

void TikoSDKManager::onCommon() {
    SALON_RECORD("onCommon");
    host().call(hostmethods::kOnCommon);
}

void TikoSDKManager::onYinSiZhengCe() {
    SALON_RECORD("onYinSiZhengCe");
    host().call(hostmethods::kOnYinSiZhengCe);
}

void TikoSDKManager::onYinSiZhengCeErTong() {
    SALON_RECORD("onYinSiZhengCeErTong");
    host().call(hostmethods::kOnYinSiZhengCeErTong);
}

void TikoSDKManager::ShowZfcmJiSuan() {
    SALON_RECORD("ShowZfcmJiSuan");
    host().call(hostmethods::kShowZfcmJiSuan);
}

std::string TikoSDKManager::getLanguage() {
    SALON_RECORD("getLanguage");
    return host().callForString(hostmethods::kGetLanguage).value_or("");
}
