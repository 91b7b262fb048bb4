/*
 * Finds static methods of the host's Java bridge class and calls them, converting strings on the
 * way. JNI_OnLoad stores the VM and tries to cache the class before it installs the host. A call
 * then gets its thread's environment, a local reference to the class and the method id, in that
 * order, and gives up at the first one it can't get. LocalRef guards release the references on
 * early returns too. JNI_OnUnload withdraws the host before the class and the VM are dropped.
 */
#include "bridge/JniHost.h"

#include <atomic>

#include "bridge/HostBridge.h"
#include "bridge/JniNames.h"
#include "engine/base/Log.h"

namespace {

// Atomic because getEnv and the thread-exit destructor read it on whichever thread they run.
std::atomic<JavaVM*> gVm{nullptr};
jclass gBridgeClass = nullptr;  // global reference taken in JNI_OnLoad, where the app's class loader is at hand

// A thread that we attached is detached when it ends.
struct ThreadAttachment {
    // Set only after getEnv has attached the thread itself; a thread that the JVM already knew is
    // never detached from here.
    bool attached = false;
    ~ThreadAttachment() {
        JavaVM* vm = gVm.load();
        if (attached && vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment tAttachment;

// Deletes a local reference when it goes out of scope.
template <class T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T object) : env_(env), object_(object) {}
    ~LocalRef() {
        if (object_) env_->DeleteLocalRef(object_);
    }
    // A copy would delete the same reference twice.
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    T get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    JNIEnv* env_;
    T object_;
};

}  // namespace

JniHost* JniHost::getInstance() {
    static JniHost* host = new JniHost();  // lives for the whole process
    // The object may exist without a VM, but it is handed out only between attachVm and detachVm.
    return gVm.load() ? host : nullptr;
}

void JniHost::attachVm(JavaVM* vm) {
    // Must come first, since getEnv reads it.
    gVm = vm;
    JNIEnv* env = getEnv();
    if (!env) return;
    jclass cls = env->FindClass(SALON_JAVA_BRIDGE_CLASS_PATH);
    if (!cls) {
        env->ExceptionClear();  // NoClassDefFoundError
        engine::log("host bridge: no class %s yet; looked up again on each call", SALON_JAVA_BRIDGE_CLASS_PATH);
        return;
    }
    // FindClass returns a local reference, which ends with this native call and belongs to this
    // thread; only a global one can be kept for later calls.
    gBridgeClass = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
}

void JniHost::detachVm() {
    // Fetched while gVm is still set; with the VM cleared first, the global reference could no
    // longer be deleted.
    JNIEnv* env = getEnv();
    if (env && gBridgeClass) env->DeleteGlobalRef(gBridgeClass);
    gBridgeClass = nullptr;
    gVm = nullptr;
}

JNIEnv* JniHost::getEnv() {
    JavaVM* vm = gVm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) {
        engine::log("host bridge: GetEnv failed (%d)", int(got));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        engine::log("host bridge: cannot attach this thread to the VM");
        return nullptr;
    }
    tAttachment.attached = true;
    return env;
}

bool JniHost::clearException(JNIEnv* env, const char* context) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the description is built, because the lookups below may not run with an
    // exception pending; thrown still holds the object.
    env->ExceptionClear();
    std::string what = "(no description)";
    if (thrown) {
        LocalRef<jclass> cls(env, env->GetObjectClass(thrown));
        jmethodID toString = cls ? env->GetMethodID(cls.get(), "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown, toString)));
            if (env->ExceptionCheck())
                env->ExceptionClear();  // toString itself threw; keep the placeholder
            else if (text)
                what = toUtf8(env, text.get());
        } else {
            env->ExceptionClear();
        }
        env->DeleteLocalRef(thrown);
    }
    engine::log("host bridge: Java exception while %s: %s", context, what.c_str());
    return true;
}

jstring JniHost::toJava(JNIEnv* env, const std::string& utf8) {
    const jsize length = static_cast<jsize>(utf8.size());
    LocalRef<jbyteArray> bytes(env, env->NewByteArray(length));
    if (!bytes) {
        clearException(env, "making a byte array");
        return nullptr;
    }
    env->SetByteArrayRegion(bytes.get(), 0, length, reinterpret_cast<const jbyte*>(utf8.data()));
    LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    if (!stringClass) {
        clearException(env, "finding java.lang.String");
        return nullptr;
    }
    jmethodID ctor = env->GetMethodID(stringClass.get(), "<init>", "([BLjava/lang/String;)V");
    // The charset name is plain ASCII, which is the same in modified UTF-8, so NewStringUTF is
    // enough here.
    LocalRef<jstring> charset(env, env->NewStringUTF("UTF-8"));
    if (!ctor || !charset) {
        clearException(env, "preparing a UTF-8 string");
        return nullptr;
    }
    jobject text = env->NewObject(stringClass.get(), ctor, bytes.get(), charset.get());
    if (clearException(env, "decoding UTF-8")) return nullptr;
    // Not wrapped in a LocalRef, as the reference passes to the caller, who must release it;
    // callVoidWithString does.
    return static_cast<jstring>(text);
}

std::string JniHost::toUtf8(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    LocalRef<jclass> stringClass(env, env->GetObjectClass(text));
    jmethodID getBytes = env->GetMethodID(stringClass.get(), "getBytes", "(Ljava/lang/String;)[B");
    LocalRef<jstring> charset(env, env->NewStringUTF("UTF-8"));
    if (!getBytes || !charset) {
        clearException(env, "preparing to encode UTF-8");
        return std::string();
    }
    LocalRef<jbyteArray> bytes(env, static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset.get())));
    if (clearException(env, "encoding UTF-8") || !bytes) return std::string();
    // The length counts encoded bytes, not characters: a lone "é" needs 2.
    std::string out(static_cast<size_t>(env->GetArrayLength(bytes.get())), '\0');
    if (!out.empty())
        env->GetByteArrayRegion(bytes.get(), 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(&out[0]));
    return out;
}

jclass JniHost::findBridgeClass(JNIEnv* env) {
    // Even the cached class is returned as a new local reference, so the caller can delete the
    // result either way without touching the global one. The cache also matters on threads
    // attached from native code, where FindClass uses the system class loader and may not see the
    // app's classes.
    if (gBridgeClass) return static_cast<jclass>(env->NewLocalRef(gBridgeClass));
    jclass cls = env->FindClass(SALON_JAVA_BRIDGE_CLASS_PATH);
    if (!cls) env->ExceptionClear();  // NoClassDefFoundError: the host has no bridge
    return cls;
}

jmethodID JniHost::findMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID method = cls ? env->GetStaticMethodID(cls, name, signature) : nullptr;
    if (method) return method;
    env->ExceptionClear();  // NoSuchMethodError: a method the host leaves out does nothing
    std::lock_guard<std::mutex> lock(mutex_);
    // insert reports true only for a new entry, so a repeated call logs nothing more, although the
    // lookup itself is tried again. The key joins name and signature, so the same name with
    // another signature is logged separately.
    if (reported_.insert(std::string(name) + signature).second)
        engine::log("host bridge: %s has no static %s %s", cls ? SALON_JAVA_BRIDGE_CLASS_PATH : "(missing class)",
                    name, signature);
    return nullptr;
}

bool JniHost::callVoid(const char* name, const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    LocalRef<jclass> cls(env, findBridgeClass(env));
    jmethodID method = findMethod(env, cls.get(), name, signature);
    if (!method) return false;
    env->CallStaticVoidMethod(cls.get(), method);
    clearException(env, name);
    // True means the method was found and invoked, even if it threw.
    return true;
}

bool JniHost::callVoidWithString(const char* name, const char* signature, const std::string& argument) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    LocalRef<jclass> cls(env, findBridgeClass(env));
    jmethodID method = findMethod(env, cls.get(), name, signature);
    if (!method) return false;
    LocalRef<jstring> text(env, toJava(env, argument));
    if (!text) return true;  // found, but the argument could not be made; logged
    env->CallStaticVoidMethod(cls.get(), method, text.get());
    clearException(env, name);
    return true;
}

std::optional<std::string> JniHost::callString(const char* name, const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) return std::nullopt;
    LocalRef<jclass> cls(env, findBridgeClass(env));
    jmethodID method = findMethod(env, cls.get(), name, signature);
    if (!method) return std::nullopt;
    LocalRef<jstring> result(env, static_cast<jstring>(env->CallStaticObjectMethod(cls.get(), method)));
    // nullopt is kept for a call that could not be made; a method that threw, or returned null,
    // gives an empty string instead.
    if (clearException(env, name)) return std::string();
    return toUtf8(env, result.get());
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniHost::attachVm(vm);
    // Has to follow attachVm, since getInstance returns null until the VM is stored.
    HostBridge::getInstance()->setHost(JniHost::getInstance());
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    // Compared first, so a different host installed meanwhile stays in place. It must also precede
    // detachVm: after that getInstance returns null, the test would fail and the bridge would keep
    // this host.
    if (HostBridge::getInstance()->getHost() == JniHost::getInstance()) HostBridge::getInstance()->setHost(nullptr);
    JniHost::detachVm();
}
