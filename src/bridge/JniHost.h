// The Android host reached through JNI: each call looks up a static method of
// the host's bridge class by name and signature and invokes it. Strings cross
// as real UTF-8 (String(byte[], "UTF-8") and getBytes("UTF-8")), not JNI's
// modified UTF-8, so characters outside the BMP survive both ways. Every local
// reference made during a call is released before it returns, and a pending
// Java exception is logged and cleared so the next JNI call is legal.
// Built only into the JNI library (bridge/JniLibrary.cmake).
#pragma once

#include <jni.h>

#include <mutex>
#include <set>
#include <string>

#include "bridge/HostInterface.h"

class JniHost : public HostInterface {
public:
    // The host JNI_OnLoad installed; null before the library was loaded by a JVM.
    static JniHost* getInstance();

    // The environment of this thread, attaching it to the VM when it is not
    // yet (it is detached again when the thread ends); null without a VM.
    static JNIEnv* getEnv();

    // UTF-8 to a new local java.lang.String; null (and a log line) on failure.
    static jstring toJava(JNIEnv* env, const std::string& utf8);
    // A Java string to UTF-8; "" for null.
    static std::string toUtf8(JNIEnv* env, jstring text);
    // Logs and clears a pending exception; true if there was one.
    static bool clearException(JNIEnv* env, const char* context);

    bool callVoid(const char* name, const char* signature) override;
    bool callVoidWithString(const char* name, const char* signature, const std::string& argument) override;
    std::optional<std::string> callString(const char* name, const char* signature) override;

    // For JNI_OnLoad / JNI_OnUnload.
    static void attachVm(JavaVM* vm);
    static void detachVm();

private:
    // The bridge class as a local reference the caller deletes, or null.
    jclass findBridgeClass(JNIEnv* env);
    jmethodID findMethod(JNIEnv* env, jclass cls, const char* name, const char* signature);

    std::mutex mutex_;              // guards reported_
    std::set<std::string> reported_;  // missing methods already logged once
};
