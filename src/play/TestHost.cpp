#include "play/TestHost.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>  // a new picture path never names a file that exists

#include "bridge/HostBridge.h"

namespace {
struct ScriptWord {
    const char* word;
    HostCallback callback;
};
constexpr ScriptWord kScriptWords[] = {
    {"splash-close", HostCallback::SplashClose},
    {"banner-loaded", HostCallback::BannerSuccess},
    {"banner-closed", HostCallback::BannerClose},
    {"reward-loaded", HostCallback::RewardVideoSuccess},
    {"reward-complete", HostCallback::RewardVideoCloseComplete},
    {"reward-closed", HostCallback::RewardVideoClose},
    {"interstitial-loaded", HostCallback::InterstitialSuccess},
    {"interstitial-complete", HostCallback::InterstitialCloseComplete},
    {"app-list", HostCallback::AppList},
};
}  // namespace

size_t TestHost::countCalls(const std::string& entry) const {
    return size_t(std::count(calls_.begin(), calls_.end(), entry));
}

void TestHost::setMissing(const std::string& name, bool missing) {
    if (missing)
        missing_.insert(name);
    else
        missing_.erase(name);
}

void TestHost::deliver(HostCallback callback, const std::string& argument) { HostBridge::deliver(callback, argument); }

std::optional<HostCallback> TestHost::scriptEvent(const std::string& word) {
    for (const ScriptWord& w : kScriptWords)
        if (word == w.word) return w.callback;
    return std::nullopt;
}

bool TestHost::callVoid(const char* name, const char* signature) {
    if (missing_.count(name)) return false;
    calls_.push_back(name);
    return true;
}

bool TestHost::callVoidWithString(const char* name, const char* signature, const std::string& argument) {
    if (missing_.count(name)) return false;
    calls_.push_back(std::string(name) + ":" + argument);
    return true;
}

std::optional<std::string> TestHost::callString(const char* name, const char* signature) {
    if (missing_.count(name)) return std::nullopt;
    calls_.push_back(name);
    const auto answer = answers_.find(name);
    if (answer != answers_.end()) return answer->second;
    const std::string n = name;
    if (n == hostmethods::kGetBannerHeight.name) return settings_.bannerHeight;
    if (n == hostmethods::kGetLanguage.name) return std::to_string(settings_.language);
    if (n == hostmethods::kGetSDPictures.name) return nextPicturePath();
    return std::string();
}

std::string TestHost::nextPicturePath() {
    if (settings_.picturesDir.empty()) return std::string();
    std::string dir = settings_.picturesDir;
    if (dir.back() != '/') dir += '/';
    std::error_code made;
    std::filesystem::create_directories(dir, made);  // as a phone's pictures folder, it is there
    for (;;) {
        char name[32];
        std::snprintf(name, sizeof name, "salon_%04d.png", ++pictureCount_);
        std::error_code error;
        if (!std::filesystem::exists(dir + name, error)) return dir + name;
    }
}

void CallbackWatch::install() {
    HostBridge* bridge = HostBridge::getInstance();
    if (bridge->getSink() == this) return;
    game_ = bridge->getSink();
    main_ = std::this_thread::get_id();
    bridge->setSink(this);
}

void CallbackWatch::uninstall() {
    HostBridge* bridge = HostBridge::getInstance();
    if (bridge->getSink() == this) bridge->setSink(game_);
}

std::vector<std::string> CallbackWatch::getCallbacks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

void CallbackWatch::onHostCallback(HostCallback callback, const std::string& argument) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(std::string(hostCallbackName(callback)) +
                        (std::this_thread::get_id() == main_ ? "" : " off the main thread"));
    }
    if (game_) game_->onHostCallback(callback, argument);
}
