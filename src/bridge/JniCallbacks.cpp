// The native methods of the host classes. Each one only queues its event for
// the main thread (HostBridge::deliver); none touches game state where the
// host called it. The exported names follow JNI's naming for the configured
// package (SALON_JNI_NAME). Declared with jobject so that the Java side may
// declare them static (a jclass arrives) or as instance methods.
#include <jni.h>

#include "bridge/HostBridge.h"
#include "bridge/JniHost.h"
#include "bridge/JniNames.h"

#define SALON_CALLBACK(cls, method, event)                                               \
    extern "C" JNIEXPORT void JNICALL SALON_JNI_NAME(cls, method)(JNIEnv*, jobject) { \
        HostBridge::deliver(HostCallback::event);                                      \
    }

SALON_CALLBACK(ADRewardVideoManager, onRewardVideoSuccess, RewardVideoSuccess)
SALON_CALLBACK(ADRewardVideoManager, onRewardVideoClose, RewardVideoClose)
SALON_CALLBACK(ADRewardVideoManager, onRewardVideoCloseComplete, RewardVideoCloseComplete)
SALON_CALLBACK(ADRewardVideoManager, noNetwork, RewardNoNetwork)
SALON_CALLBACK(ADRewardVideoManager, isNetwork, RewardIsNetwork)
SALON_CALLBACK(ADRewardVideoManager, removeReward, RewardRemoveReward)
SALON_CALLBACK(ADInterstialManager, onInterstitialSuccess, InterstitialSuccess)
SALON_CALLBACK(ADInterstialManager, onInterstitialCloseComplete, InterstitialCloseComplete)
SALON_CALLBACK(ADBannerManager, onBannerSuccess, BannerSuccess)
SALON_CALLBACK(ADBannerManager, onBannerClose, BannerClose)
SALON_CALLBACK(ADSplashActivity, onSplashClose, SplashClose)

extern "C" JNIEXPORT void JNICALL SALON_JNI_NAME(APPListManager, setAppList)(JNIEnv* env, jobject, jstring list) {
    HostBridge::deliver(HostCallback::AppList, JniHost::toUtf8(env, list));
}
