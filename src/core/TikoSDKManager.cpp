#include "core/TikoSDKManager.h"

#include "bridge/HostAnswer.h"
#include "bridge/HostBridge.h"
#include "bridge/HostInterface.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoMain.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "engine/scene/Layer.h"
#include "state/TikoData.h"

using namespace engine;

#ifdef SALON_TESTING
std::vector<std::string>& TikoSDKManager::testCalls() {
    static std::vector<std::string>* calls = new std::vector<std::string>();  // never destroyed
    return *calls;
}
#define SALON_RECORD(name) testCalls().push_back(name)
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoSDKManager::resetForTests);
}
#else
#define SALON_RECORD(name) ((void)0)
#endif

namespace {

constexpr int kMaxBannerHeight = 300;  // design units; taller is nearly a third of the page, no banner

HostBridge& host() { return *HostBridge::getInstance(); }

constexpr int kSplashOverTag = 0x5B1A;  // the logo's step to the home page, on the scene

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
    TikoMainLayer::getInstance()->liftPage(0.f);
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
    TikoMainLayer::getInstance()->liftPage(getBannerHeight());
}

void TikoSDKManager::showBanner() {
    SALON_RECORD("showBanner");
    if (TikoSceneTable::currentRow().banner != BANNER_SHOWN) return;  // banners only on the stage pages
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
    if (!answer) return kBannerBand;
    // The leading integer; a host answer of no number, a negative one or one taller than a
    // banner can be would push the page off the screen, so it counts as no banner.
    const std::optional<int> height = readHostInteger(*answer, 0, kMaxBannerHeight);
    if (!height && !answer->empty()) engine::log("getBannerHeight: the host answered \"%s\", used 0", answer->c_str());
    return static_cast<float>(height.value_or(0)) + kBannerBand;
}

// --- Full-screen ads and start-up --------------------------------------------

void TikoSDKManager::showChaYeAds() {
    SALON_RECORD("showChaYeAds");
    if (TikoSceneTable::currentRow().interstitial) showInterstial();  // the wash page's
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

void TikoSDKManager::onSplashOver() {
    // Only the logo page moves on, and only once: the step to the home page
    // runs on the scene under a tag, so a second call while it waits finds it.
    if (currentScene() != 1) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getActionByTag(kSplashOverTag)) return;
    Action* leave = Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {
        TikoScreenManager::getInstance()->changeScene(static_cast<CURRENTSCENE>(2), true);
    }));
    leave->setTag(kSplashOverTag);
    scene->runAction(leave);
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

std::optional<std::string> TikoSDKManager::getSDPictures() {
    SALON_RECORD("getSDPictures");
    return host().callForString(hostmethods::kGetSDPictures);
}

void TikoSDKManager::savePrintScreen() {
    SALON_RECORD("savePrintScreen");
    host().call(hostmethods::kSavePrintScreen);
}
