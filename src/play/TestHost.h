// The host for tests and scripted runs: it records every call that reaches
// it, in order, as "name" or "name:arg", and answers what the test or script
// set. It never calls back by itself; callbacks come only when the test or
// script delivers them (deliver(), or a script word through scriptEvent()).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/HostInterface.h"

class TestHost : public HostInterface {
public:
    struct Settings {
        std::string bannerHeight = "50";
        int language = 2;          // getLanguage answers this number
        std::string picturesDir;   // getSDPictures answers a new file under it; "" when empty
    };

    TestHost() = default;
    explicit TestHost(Settings settings) : settings_(std::move(settings)) {}

    // --- What reached the host ----------------------------------------------------
    const std::vector<std::string>& getCalls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    size_t countCalls(const std::string& entry) const;  // how often exactly "name" or "name:arg" was called

    // --- Scripting the answers ---------------------------------------------------------
    void setAnswer(const std::string& name, const std::string& value) { answers_[name] = value; }
    void clearAnswer(const std::string& name) { answers_.erase(name); }
    // A missing method is looked up and not found: the call does nothing and is not recorded.
    void setMissing(const std::string& name, bool missing = true);

    // --- Callbacks ----------------------------------------------------------------------
    // Queues a callback for the game, like a real host would (HostBridge::deliver).
    static void deliver(HostCallback callback, const std::string& argument = std::string());
    // Script words: splash-close, banner-loaded, banner-closed, reward-loaded,
    // reward-complete, reward-closed, interstitial-complete, interstitial-loaded, app-list.
    static std::optional<HostCallback> scriptEvent(const std::string& word);

    // --- HostInterface -------------------------------------------------------------------
    bool callVoid(const char* name, const char* signature) override;
    bool callVoidWithString(const char* name, const char* signature, const std::string& argument) override;
    std::optional<std::string> callString(const char* name, const char* signature) override;

private:
    std::string nextPicturePath();

    Settings settings_;
    std::vector<std::string> calls_;
    std::map<std::string, std::string> answers_;
    std::set<std::string> missing_;
    int pictureCount_ = 0;
};

// Stands between the bridge and the game's callbacks and writes down each
// callback the game is handed, and whether that happened on the main thread
// (the one that installed it): a scripted run's dump shows them.
class CallbackWatch : public HostCallbackSink {
public:
    CallbackWatch() = default;
    ~CallbackWatch() override { uninstall(); }
    CallbackWatch(const CallbackWatch&) = delete;
    CallbackWatch& operator=(const CallbackWatch&) = delete;

    void install();    // around the bridge's current sink; call on the main thread
    void uninstall();  // the game's sink back in place
    // "onSplashClose", or "onSplashClose off the main thread", in the order handed over.
    std::vector<std::string> getCallbacks() const;

    void onHostCallback(HostCallback callback, const std::string& argument) override;

private:
    HostCallbackSink* game_ = nullptr;
    std::thread::id main_;
    mutable std::mutex mutex_;
    std::vector<std::string> seen_;
};
