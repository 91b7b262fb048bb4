// The game's one door to the host's services: banner, interstitial and
// rewarded-video ads, the splash, the exit dialog, the policy pages, the
// device language and the installed apps. Every operation calls one static
// method of the host's bridge class through HostBridge; a method the host
// lacks makes the call do nothing. The host's answers arrive as callbacks,
// which TikoHostCallbacks (app/) routes into the game, always on the main
// thread.
//
// Design note: the banner is a small state machine over TikoData's flags:
// hidden -> wanted (showBanner on a stage page) -> laid out (once a banner is
// loaded: the strip shown and the page lifted) -> hidden on the next page
// change; a player's close pauses it for 120 s through the button layer.
#pragma once

#include <optional>
#include <string>
#include <vector>

class TikoSDKManager {
public:
    // --- Banner -----------------------------------------------------------
    static void showBanner();  // only where the scene's row shows it (the stage pages), unless paused
    static void hideBanner();
    // The host's banner height (its leading integer, 0 to 300) + 15, in design units; 15 without
    // an answer or with a bad one (no number, negative, taller, beyond an int).
    static float getBannerHeight();
    // The band between the host's banner and the lifted page: the page's
    // background shows there and the ad tag hangs in it, above the banner.
    static constexpr float kBannerBand = 15.f;
    // The player closed the banner: the strip goes, and the button layer
    // pauses it for 120 s.
    static void onBannerClose();

    // --- Full-screen ads and start-up ----------------------------------------
    // 0.5 s after every page change; shows an interstitial where the scene's row asks (the wash page).
    static void showChaYeAds();
    static void showInterstial();  // at most one per 10 s (the button layer's throttle)
    static void showRewardVideo();  // mutes the music and clears the video-ready flag first
    static bool isRewardVideoLoader();
    static void showSplash();
    static void onAllInit();  // the host's deferred initialisation, once per process
    // The splash is over: from the logo page, the home page follows 0.5 s
    // later behind the cover. Only the first call of a logo visit counts: a
    // host's late splash-close after the logo's own time-out does nothing.
    static void onSplashOver();

    // --- Pages and services of the host -----------------------------------------
    static void onExit();                // leave the game (exit dialog, declined consent)
    static void onApp(std::string id);   // the player tapped a promoted app
    static void showCommon();            // the button layer's common button
    static void onCommon();              // from the home page and the rating dialogs
    static void onYinSiZhengCe();        // the privacy policy
    static void onYinSiZhengCeErTong();  // the children's privacy policy
    static void ShowZfcmJiSuan();        // the home page's anti-addiction badge

    // --- Device -----------------------------------------------------------------
    // The host's answer for the device language as text ("2"); "" without an answer.
    // It only answers: the caller hands the number to the language manager.
    static std::string getLanguage();

    // --- Saved pictures -----------------------------------------------------------
    // The file the host wants the next picture written to; nullopt when the host
    // has no such method, "" when it has no place for one now.
    static std::optional<std::string> getSDPictures();
    static void savePrintScreen();  // the picture's file is written and ready for the device's pictures

#ifdef SALON_TESTING
    // Every operation above in order, by name, whether or not a host answered.
    static std::vector<std::string>& testCalls();
    static void resetForTests() { testCalls().clear(); }
#endif

private:
    // The lock registry keeps whether a video is loaded (isRewardVideoLoader
    // reads it); this clears it. The locks stand above the framework, so both
    // are defined in app/TikoLockPlugs.cpp.
    static void forgetLoadedVideo();
    static void changeBanner();  // shows the strip and lifts the page above it
};
