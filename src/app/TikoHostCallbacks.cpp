// The host's callbacks; see TikoHostCallbacks.h.
#include "app/TikoHostCallbacks.h"

#include <string>
#include <vector>

#include "bridge/HostBridge.h"
#include "bridge/HostInterface.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSoundManager.h"
#include "locks/TikoLockManager.h"
#include "promo/AppManager.h"
#include "state/TikoData.h"

namespace {

// The host's callbacks, as the game answers them.
class GameCallbacks : public HostCallbackSink {
public:
    // Turns each host callback into calls on the locks, the sound, the banner or the promotion
    // feed; only the app list uses the argument. The switch has no default, so a compiler that
    // checks enum switches can point out a new callback without a case.
    void onHostCallback(HostCallback callback, const std::string& argument) override {
        switch (callback) {
            case HostCallback::RewardVideoSuccess:
                TikoLockManager::getInstance()->setRewardVideoSuccess(true);
                break;
            case HostCallback::RewardVideoClose:
                // Closing early and closing after the end differ only in the flag given to the
                // lock manager: false here, true below. The sound manager is told first in both.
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
                // The loaded flag is kept in either case; the banner is shown right away only if
                // the game already wants it visible, otherwise the flag just records that it
                // loaded.
                if (TikoData::getInstance()->getBannerVisible()) TikoSDKManager::showBanner();
                break;
            case HostCallback::BannerClose:
                TikoSDKManager::onBannerClose();
                break;
            case HostCallback::AppList:
                onAppList(argument);
                break;
            case HostCallback::SplashClose:
                TikoSDKManager::onSplashOver();  // the logo's own time-out may have come first
                break;
            case HostCallback::RewardNoNetwork:
            case HostCallback::RewardIsNetwork:
            case HostCallback::RewardRemoveReward:
            case HostCallback::InterstitialSuccess:
                // These callbacks are accepted on purpose without any effect on the game.
                break;
        }
    }

private:
    // The installed apps, joined by ","; empty entries are dropped.
    static void onAppList(const std::string& joined) {
        TikoData* data = TikoData::getInstance();
        std::vector<std::string> apps;
        // For example, "a,,b," gives the two entries "a" and "b"; an empty argument gives an empty
        // list.
        for (std::string& app : data->getStringVector(joined, ","))
            if (!app.empty()) apps.push_back(std::move(app));
        // Replaces the stored list before the three feed requests start, so whatever they run
        // already finds the new one.
        data->setAppList(apps);
        AppManager* feed = AppManager::getInstance();
        feed->addXinAppHttp();
        feed->addHuoBaoAppHttp();
        feed->addTuiChuAppHttp();
    }
};

}  // namespace

void TikoHostCallbacks::install() {
    // A repeated install() hands the bridge this same object again instead of making another.
    static GameCallbacks* callbacks = new GameCallbacks();  // lives for the whole process
    HostBridge::getInstance()->setSink(callbacks);
}
