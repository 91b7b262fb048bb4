// Placeholder bodies of the host bridge; see TikoSDKManager.h.
#include "bridge/TikoSDKManager.h"

#ifdef SALON_TESTING
// Answers the game's host calls locally. In a test build each operation appends its own name to
// one shared list, which keeps the order of the calls; in other builds the recording macro leaves
// nothing to run. The banner height and the language also return fixed values, so callers get an
// answer without a host.
std::vector<std::string>& TikoSDKManager::testCalls() {
    static std::vector<std::string>* calls = new std::vector<std::string>();  // never destroyed
    return *calls;
}
#define SALON_RECORD(name) testCalls().push_back(name)
#else
// Still an expression, so the semicolon after each use stays valid.
#define SALON_RECORD(name) ((void)0)
#endif

void TikoSDKManager::showBanner() { SALON_RECORD("showBanner"); }
void TikoSDKManager::hideBanner() { SALON_RECORD("hideBanner"); }
float TikoSDKManager::getBannerHeight() {
    SALON_RECORD("getBannerHeight");
    return 15.f;
}
void TikoSDKManager::showChaYeAds() { SALON_RECORD("showChaYeAds"); }
void TikoSDKManager::showInterstial() { SALON_RECORD("showInterstial"); }
void TikoSDKManager::showSplash() { SALON_RECORD("showSplash"); }
void TikoSDKManager::onAllInit() { SALON_RECORD("onAllInit"); }
std::string TikoSDKManager::getLanguage() {
    SALON_RECORD("getLanguage");
    return "";
}
void TikoSDKManager::showCommon() { SALON_RECORD("showCommon"); }
void TikoSDKManager::onExit() { SALON_RECORD("onExit"); }
void TikoSDKManager::onCommon() { SALON_RECORD("onCommon"); }
void TikoSDKManager::onYinSiZhengCe() { SALON_RECORD("onYinSiZhengCe"); }
void TikoSDKManager::onYinSiZhengCeErTong() { SALON_RECORD("onYinSiZhengCeErTong"); }
void TikoSDKManager::ShowZfcmJiSuan() { SALON_RECORD("ShowZfcmJiSuan"); }
