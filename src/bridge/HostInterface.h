// The one door from the game to its host. The game calls static methods of
// the host's bridge class by name and signature (the same pair on every
// platform), and the host reports outcomes as HostCallback events. A method
// the host lacks is not an error: the call does nothing and reports "not
// found", so the caller can fall back (getBannerHeight then means 15).
#pragma once

#include <optional>
#include <string>

// --- Outbound: the host methods the game calls ---------------------------------
struct HostMethod {
    const char* name;
    const char* signature;  // JNI signature: "()V", "()Ljava/lang/String;" or "(Ljava/lang/String;)V"
};

namespace hostmethods {
inline constexpr HostMethod kShowBanner{"showBanner", "()V"};
inline constexpr HostMethod kHideBanner{"hideBanner", "()V"};
inline constexpr HostMethod kGetBannerHeight{"getBannerHeight", "()Ljava/lang/String;"};
inline constexpr HostMethod kShowInterstitial{"showInterstitial", "()V"};
inline constexpr HostMethod kShowRewardVideo{"showRewardVideo", "()V"};
inline constexpr HostMethod kShowSplash{"showSplash", "()V"};
inline constexpr HostMethod kOnAllInit{"onAllInit", "()V"};
inline constexpr HostMethod kOnExit{"onExit", "()V"};
inline constexpr HostMethod kOnApp{"onApp", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kShowCommon{"showCommon", "()V"};
inline constexpr HostMethod kOnCommon{"onCommon", "()V"};
inline constexpr HostMethod kGetLanguage{"getLanguage", "()Ljava/lang/String;"};
inline constexpr HostMethod kOnYinSiZhengCe{"onYinSiZhengCe", "()V"};
inline constexpr HostMethod kOnYinSiZhengCeErTong{"onYinSiZhengCeErTong", "()V"};
inline constexpr HostMethod kShowZfcmJiSuan{"ShowZfcmJiSuan", "()V"};
// The screenshot pop-up's two calls.
inline constexpr HostMethod kGetSDPictures{"getSDPictures", "()Ljava/lang/String;"};
inline constexpr HostMethod kSavePrintScreen{"savePrintScreen", "()V"};
}  // namespace hostmethods

// --- Inbound: what the host reports ----------------------------------------------
// One value per native callback of the host classes; only AppList carries a
// string (the installed app identifiers joined by ",").
enum class HostCallback {
    RewardVideoSuccess,         // ADRewardVideoManager.onRewardVideoSuccess: a video is ready
    RewardVideoClose,           // ADRewardVideoManager.onRewardVideoClose: closed without reward
    RewardVideoCloseComplete,   // ADRewardVideoManager.onRewardVideoCloseComplete: watched to the end
    RewardNoNetwork,            // ADRewardVideoManager.noNetwork
    RewardIsNetwork,            // ADRewardVideoManager.isNetwork
    RewardRemoveReward,         // ADRewardVideoManager.removeReward
    InterstitialSuccess,        // ADInterstialManager.onInterstitialSuccess
    InterstitialCloseComplete,  // ADInterstialManager.onInterstitialCloseComplete
    BannerSuccess,              // ADBannerManager.onBannerSuccess
    BannerClose,                // ADBannerManager.onBannerClose: the player closed the banner
    AppList,                    // APPListManager.setAppList(String)
    SplashClose,                // ADSplashActivity.onSplashClose
};

// The callback's name as the host class spells it ("onBannerClose"); for logs and records.
const char* hostCallbackName(HostCallback callback);

// Receives the host's callbacks, always on the main thread at the start of a
// frame. The game's SDK manager implements it.
class HostCallbackSink {
public:
    virtual ~HostCallbackSink() = default;
    virtual void onHostCallback(HostCallback callback, const std::string& argument) = 0;
};

// What each host (JNI, desktop, test) implements. Calls come on the main
// thread. HostBridge checks that the signature fits the kind of call before
// any of these runs.
class HostInterface {
public:
    virtual ~HostInterface() = default;
    // Each returns false (or nullopt) when the host has no such method; the call then did nothing.
    virtual bool callVoid(const char* name, const char* signature) = 0;
    virtual bool callVoidWithString(const char* name, const char* signature, const std::string& argument) = 0;
    virtual std::optional<std::string> callString(const char* name, const char* signature) = 0;
};
