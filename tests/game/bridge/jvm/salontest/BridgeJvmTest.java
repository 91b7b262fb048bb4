package salontest;

import com.tiko.salon.ADBannerManager;
import com.tiko.salon.ADInterstialManager;
import com.tiko.salon.ADRewardVideoManager;
import com.tiko.salon.ADSplashActivity;
import com.tiko.salon.APPListManager;
import com.tiko.salon.SalonBridge;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** Drives the JNI library from a real JVM, both directions. Exits 1 on any failure. */
public final class BridgeJvmTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAIL: " + what);
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    private static final String[] VOID_METHODS = {
        "showBanner", "hideBanner", "showInterstitial", "showRewardVideo", "showSplash", "onAllInit", "onExit",
        "showCommon", "onCommon", "onYinSiZhengCe", "onYinSiZhengCeErTong", "ShowZfcmJiSuan", "savePrintScreen",
    };
    private static final String S = "()Ljava/lang/String;";
    private static final String ARG = "(Ljava/lang/String;)V";
    // Chinese, an accent and U+1F600, which modified UTF-8 would mangle.
    private static final String WIDE = "\u00FCn\u00EF \uD83D\uDE00 \u4E2D\u6587";

    static void outboundCalls() {
        NativeHooks.reset();
        SalonBridge.calls.clear();
        List<String> expected = new ArrayList<>();
        for (String m : VOID_METHODS) {
            checkEquals("found", NativeHooks.call(0, m, "()V", ""), m);
            expected.add(m);
        }
        checkEquals("found:50", NativeHooks.call(2, "getBannerHeight", S, ""), "getBannerHeight");
        checkEquals("found:2", NativeHooks.call(2, "getLanguage", S, ""), "getLanguage");
        checkEquals("found:" + SalonBridge.PICTURE, NativeHooks.call(2, "getSDPictures", S, ""), "getSDPictures");
        expected.addAll(Arrays.asList("getBannerHeight", "getLanguage", "getSDPictures"));
        for (String id : new String[] {"com.example.puzzle", WIDE, ""}) {
            checkEquals("found", NativeHooks.call(1, "onApp", ARG, id), "onApp " + id);
            expected.add("onApp:" + id);
        }
        checkEquals(expected, new ArrayList<>(SalonBridge.calls), "calls in order");
        checkEquals("main", SalonBridge.lastThread, "calls run on the calling thread");
    }

    static void missingMethodsAreTolerated() {
        NativeHooks.reset();
        SalonBridge.calls.clear();
        checkEquals("missing", NativeHooks.call(0, "noSuchMethod", "()V", ""), "absent method");
        checkEquals("missing", NativeHooks.call(0, "onApp", "()V", ""), "present name, other signature");
        checkEquals("missing", NativeHooks.call(0, "notStatic", "()V", ""), "instance method");
        checkEquals("missing", NativeHooks.call(2, "getNothing", S, ""), "absent string method");
        checkEquals("missing", NativeHooks.call(1, "noSuchMethod", ARG, "x"), "absent method with argument");
        checkEquals(0, SalonBridge.calls.size(), "nothing reached the host");
        String log = NativeHooks.takeLog();
        check(log.contains("noSuchMethod"), "a missing method is logged: " + log);
        // The JNI environment is clean again: the next call works.
        checkEquals("found:50", NativeHooks.call(2, "getBannerHeight", S, ""), "call after misses");
    }

    static void hostExceptionsAreClearedAndLogged() {
        NativeHooks.reset();
        SalonBridge.calls.clear();
        checkEquals("found", NativeHooks.call(0, "explode", "()V", ""), "throwing void method");
        checkEquals("found:", NativeHooks.call(2, "getThrowing", S, ""), "throwing string method");
        checkEquals("found:", NativeHooks.call(2, "getNull", S, ""), "null answer");
        String log = NativeHooks.takeLog();
        check(log.contains("IllegalStateException: host failed"), "exception logged: " + log);
        check(log.contains("no answer"), "second exception logged: " + log);
        checkEquals("found", NativeHooks.call(0, "showBanner", "()V", ""), "call after exceptions");
        checkEquals(Arrays.asList("explode", "getThrowing", "getNull", "showBanner"),
                new ArrayList<>(SalonBridge.calls), "calls");
    }

    static void callsFromANativeThreadAttach() {
        NativeHooks.reset();
        SalonBridge.calls.clear();
        checkEquals("found", NativeHooks.callOnNewThread("showSplash"), "call from a new native thread");
        checkEquals(Arrays.asList("showSplash"), new ArrayList<>(SalonBridge.calls), "calls");
        check(!SalonBridge.lastThread.equals("main"), "ran on the native thread, not main");
        checkEquals("found", NativeHooks.callOnNewThread("hideBanner"), "a second new thread");
    }

    static void callbacksReachTheGameOnItsFrame() throws InterruptedException {
        NativeHooks.reset();
        final String apps = "com.a.one,,com.\uD83D\uDE00.two," + WIDE;
        Thread host = new Thread(() -> {
            ADRewardVideoManager.onRewardVideoSuccess();
            ADRewardVideoManager.onRewardVideoClose();
            ADRewardVideoManager.onRewardVideoCloseComplete();
            ADRewardVideoManager.noNetwork();
            ADRewardVideoManager.isNetwork();
            ADRewardVideoManager.removeReward();
            ADInterstialManager.onInterstitialSuccess();
            ADInterstialManager.onInterstitialCloseComplete();
            ADBannerManager.onBannerSuccess();
            ADBannerManager.onBannerClose();
            APPListManager.setAppList(apps);
            APPListManager.setAppList(null);
            ADSplashActivity.onSplashClose();
        }, "ad-sdk");
        host.start();
        host.join();
        checkEquals("", NativeHooks.takeDelivered(), "nothing runs before a frame");
        NativeHooks.stepFrame();
        String expected = String.join("\n", "onRewardVideoSuccess", "onRewardVideoClose",
                "onRewardVideoCloseComplete", "noNetwork", "isNetwork", "removeReward", "onInterstitialSuccess",
                "onInterstitialCloseComplete", "onBannerSuccess", "onBannerClose", "setAppList:" + apps,
                "setAppList:", "onSplashClose") + "\n";
        checkEquals(expected, NativeHooks.takeDelivered(), "delivered after one frame, in order");
        ADSplashActivity.onSplashClose();  // from the main thread: still queued
        checkEquals("", NativeHooks.takeDelivered(), "queued from main too");
        NativeHooks.stepFrame();
        checkEquals("onSplashClose\n", NativeHooks.takeDelivered(), "next frame");
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("salon_jni_test");
        outboundCalls();
        missingMethodsAreTolerated();
        hostExceptionsAreClearedAndLogged();
        callsFromANativeThreadAttach();
        callbacksReachTheGameOnItsFrame();
        NativeHooks.reset();
        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("bridge JVM test passed");
    }
}
