// Test-only natives of salontest.NativeHooks, linked into the JVM test's copy
// of the JNI library (never into libsalon_jni.so): they reset the bridge,
// step the director, make outbound calls and read back what the game side
// received, so the Java test can check both directions.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/HostBridge.h"
#include "bridge/JniHost.h"
#include "engine/Director.h"
#include "engine/base/Log.h"

namespace {

// Records each delivered callback as "name" or "setAppList:arg".
struct RecordingSink : HostCallbackSink {
    void onHostCallback(HostCallback callback, const std::string& argument) override {
        std::string line = hostCallbackName(callback);
        if (callback == HostCallback::AppList) line += ":" + argument;
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

RecordingSink gSink;
std::mutex gLogMutex;
std::vector<std::string> gLog;

std::string joinAndClear(std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    lines.clear();
    return out;
}

std::string call(int kind, const std::string& name, const std::string& signature, const std::string& argument) {
    HostBridge* bridge = HostBridge::getInstance();
    if (kind == 2) {
        const std::optional<std::string> answer = bridge->callString(name.c_str(), signature.c_str());
        return answer ? "found:" + *answer : "missing";
    }
    const bool found = kind == 1 ? bridge->callVoidWithString(name.c_str(), signature.c_str(), argument)
                                 : bridge->callVoid(name.c_str(), signature.c_str());
    return found ? "found" : "missing";
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_salontest_NativeHooks_reset(JNIEnv*, jclass) {
    engine::Director::getInstance()->reset();
    HostBridge::getInstance()->setHost(JniHost::getInstance());
    HostBridge::getInstance()->setSink(&gSink);
    gSink.lines.clear();
    engine::setLogSink([](const std::string& line) {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gLog.push_back(line);
    });
}

JNIEXPORT void JNICALL Java_salontest_NativeHooks_stepFrame(JNIEnv*, jclass) {
    engine::Director::getInstance()->stepFrame();
}

JNIEXPORT jstring JNICALL Java_salontest_NativeHooks_takeDelivered(JNIEnv* env, jclass) {
    return JniHost::toJava(env, joinAndClear(gSink.lines));
}

JNIEXPORT jstring JNICALL Java_salontest_NativeHooks_takeLog(JNIEnv* env, jclass) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    return JniHost::toJava(env, joinAndClear(gLog));
}

JNIEXPORT jstring JNICALL Java_salontest_NativeHooks_call(JNIEnv* env, jclass, jint kind, jstring name,
                                                          jstring signature, jstring argument) {
    const std::string result =
        call(kind, JniHost::toUtf8(env, name), JniHost::toUtf8(env, signature), JniHost::toUtf8(env, argument));
    return JniHost::toJava(env, result);
}

// A void call from a thread the JVM has never seen: the bridge attaches it.
JNIEXPORT jstring JNICALL Java_salontest_NativeHooks_callOnNewThread(JNIEnv* env, jclass, jstring name) {
    const std::string method = JniHost::toUtf8(env, name);
    std::string result;
    std::thread worker([&] { result = call(0, method, "()V", ""); });
    worker.join();
    return JniHost::toJava(env, result);
}

}  // extern "C"
