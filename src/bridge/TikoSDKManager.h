// The game's one door to the host's services (ads, splash, language, ...).
//
// Design note: this is a placeholder with the real operations' names and
// signatures and empty bodies, so that the pages and managers can already
// call them; the host bridge replaces the bodies. Test builds record every
// call in order, so tests can see what would have reached the host.
#pragma once

#include <string>
#include <vector>

class TikoSDKManager {
public:
    // --- Banner -----------------------------------------------------------
    static void showBanner();
    static void hideBanner();
    // The host's banner height + 15 in design units; 15 while no host answers.
    static float getBannerHeight();

    // --- Full-screen ads and start-up ----------------------------------------
    // 0.5 s after every page change; shows an interstitial only on the wash page.
    static void showChaYeAds();
    static void showInterstial();
    static void showSplash();
    static void onAllInit();  // the host's deferred initialisation, once per process

    // --- Device -----------------------------------------------------------------
    // The host's answer for the device language as text ("2"); "" without a host.
    // It only answers: the caller hands the number to the language manager.
    static std::string getLanguage();
    static void showCommon();
    static void ShowZfcmJiSuan();  // the host's anti-addiction page (the home page's badge)

    // --- Pages of the host ---------------------------------------------------------
    static void onExit();                // the host's exit call (exit dialog, declined consent)
    static void onCommon();              // the host's common action (rating)
    static void onYinSiZhengCe();        // the host opens its privacy policy
    static void onYinSiZhengCeErTong();  // the host opens its children's privacy policy

#ifdef SALON_TESTING
    // Every call above in order, by name.
    static std::vector<std::string>& testCalls();
    static void resetForTests() { testCalls().clear(); }
#endif
};
