/*
 * Checks that an outbound call fits its kind before handing it to the installed host, and carries
 * the host's callbacks back to the sink. An outbound call is answered at once, while a callback
 * takes two steps: deliver posts a task and dispatch later runs it. The task carries the
 * generation that was current when it was queued, which is how dispatch recognises one that a
 * reset has overtaken.
 */
#include "bridge/HostBridge.h"

#include <cstring>

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/base/TestResets.h"

namespace {
constexpr const char* kVoidSignature = "()V";
constexpr const char* kStringArgSignature = "(Ljava/lang/String;)V";
constexpr const char* kStringResultSignature = "()Ljava/lang/String;";

// The signature must match the expected text exactly, so a "()V" method asked for through
// callString stops here and never reaches the host.
bool fits(const char* name, const char* signature, const char* expected) {
    if (!name || !*name || !signature) {
        engine::log("host bridge: call without a method name or signature");
        return false;
    }
    if (std::strcmp(signature, expected) != 0) {
        engine::log("host bridge: %s has signature %s, this call needs %s", name, signature, expected);
        return false;
    }
    return true;
}
}  // namespace

const char* hostCallbackName(HostCallback callback) {
    switch (callback) {
        case HostCallback::RewardVideoSuccess: return "onRewardVideoSuccess";
        case HostCallback::RewardVideoClose: return "onRewardVideoClose";
        case HostCallback::RewardVideoCloseComplete: return "onRewardVideoCloseComplete";
        case HostCallback::RewardNoNetwork: return "noNetwork";
        case HostCallback::RewardIsNetwork: return "isNetwork";
        case HostCallback::RewardRemoveReward: return "removeReward";
        case HostCallback::InterstitialSuccess: return "onInterstitialSuccess";
        case HostCallback::InterstitialCloseComplete: return "onInterstitialCloseComplete";
        case HostCallback::BannerSuccess: return "onBannerSuccess";
        case HostCallback::BannerClose: return "onBannerClose";
        case HostCallback::AppList: return "setAppList";
        case HostCallback::SplashClose: return "onSplashClose";
    }
    // The switch has no default, so a compiler can warn when a new callback lacks a name; this
    // line serves values outside the enum.
    return "unknown";
}

HostBridge* HostBridge::getInstance() {
    static HostBridge* bridge = new HostBridge();  // lives for the whole process
    return bridge;
}

bool HostBridge::callVoid(const char* name, const char* signature) {
    if (!fits(name, signature, kVoidSignature)) return false;
    return host_ && host_->callVoid(name, signature);
}

bool HostBridge::callVoidWithString(const char* name, const char* signature, const std::string& argument) {
    if (!fits(name, signature, kStringArgSignature)) return false;
    return host_ && host_->callVoidWithString(name, signature, argument);
}

std::optional<std::string> HostBridge::callString(const char* name, const char* signature) {
    if (!fits(name, signature, kStringResultSignature)) return std::nullopt;
    if (!host_) return std::nullopt;
    return host_->callString(name, signature);
}

void HostBridge::deliver(HostCallback callback, std::string argument) {
    HostBridge* bridge = getInstance();
    // Read at queueing time: read inside the task, it would match even after a reset.
    const unsigned generation = bridge->generation_.load();
    // The task owns the moved text, so the caller's string may be gone by the time it runs.
    engine::Director::getInstance()->post([bridge, generation, callback, argument = std::move(argument)] {
        bridge->dispatch(generation, callback, argument);
    });
}

void HostBridge::dispatch(unsigned generation, HostCallback callback, const std::string& argument) {
    if (generation != generation_.load()) return;  // queued before a reset
    // The sink is looked up now rather than in deliver, so one set in between still hears the
    // callback.
    if (!sink_) {
        engine::log("host bridge: %s dropped, nobody listens", hostCallbackName(callback));
        return;
    }
    sink_->onHostCallback(callback, argument);
}

#ifdef SALON_TESTING
void HostBridge::reset() {
    host_ = nullptr;
    sink_ = nullptr;
    // Tasks already posted stay in the director's queue; one queued at generation 4 finds 5 here
    // and does nothing.
    ++generation_;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, [] { HostBridge::getInstance()->reset(); });
}
#endif
