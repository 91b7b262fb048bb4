// The host's callbacks; see TikoHostCallbacks.h.
#include "app/TikoHostCallbacks.h"

#include <string>
#include <vector>

#include "bridge/HostBridge.h"
#include "bridge/HostInterface.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "locks/TikoLockManager.h"
#include "promo/AppManager.h"
#include "state/TikoData.h"

using namespace engine;

namespace {

// The host's callbacks, as the game answers them.
class GameCallbacks : public HostCallbackSink {
public:
    void onHostCallback(HostCallback callback, const std::string& argument) override {
        switch (callback) {
            case HostCallback::RewardVideoSuccess:
                TikoLockManager::getInstance()->setRewardVideoSuccess(true);
                break;
            case HostCallback::RewardVideoClose:
                TikoSoundManager::getInstance()->onPlayBgSoundAD();
                TikoLockManager::getInstance()->onRewardVideoClose(false);
                break;
            case HostCallback::RewardVideoCloseComplete:
            case HostCallback::InterstitialCloseComplete:
                // An interstitial watched to its end opens a pending lock like a video.
                TikoSoundManager::getInstance()->onPlayBgSoundAD();
                TikoLockManager::getInstance()->onRewardVideoClose(true);
                break;
            case HostCallback::BannerSuccess:
                TikoData::getInstance()->setBannerSuccess(true);
                if (TikoData::getInstance()->getBannerVisible()) TikoSDKManager::showBanner();
                break;
            case HostCallback::BannerClose:
                TikoSDKManager::onBannerClose();
                break;
            case HostCallback::AppList:
                onAppList(argument);
                break;
            case HostCallback::SplashClose:
                onSplashClose();
                break;
            case HostCallback::RewardNoNetwork:
            case HostCallback::RewardIsNetwork:
            case HostCallback::RewardRemoveReward:
            case HostCallback::InterstitialSuccess:
                break;
        }
    }

private:
    // The installed apps, joined by ","; empty entries are dropped.
    static void onAppList(const std::string& joined) {
        TikoData* data = TikoData::getInstance();
        std::vector<std::string> apps;
        for (std::string& app : data->getStringVector(joined, ","))
            if (!app.empty()) apps.push_back(std::move(app));
        data->setAppList(apps);
        AppManager* feed = AppManager::getInstance();
        feed->addXinAppHttp();
        feed->addHuoBaoAppHttp();
        feed->addTuiChuAppHttp();
    }

    // The splash is gone: only the logo page moves on, to the home page.
    static void onSplashClose() {
        if (TikoScreenManager::getInstance()->getCurrentScene() != static_cast<CURRENTSCENE>(1)) return;
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene) return;
        scene->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {
            TikoScreenManager::getInstance()->changeScene(static_cast<CURRENTSCENE>(2), true);
        })));
    }
};

}  // namespace

void TikoHostCallbacks::install() {
    static GameCallbacks* callbacks = new GameCallbacks();  // lives for the whole process
    HostBridge::getInstance()->setSink(callbacks);
}
