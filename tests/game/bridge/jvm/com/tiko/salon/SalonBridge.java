package com.tiko.salon;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * The JVM test's host in the bridge class's place: records every call, answers getBannerHeight "50".
 * While {@code throwing} is set, every method throws once it has recorded its call, as a host whose
 * services fail does.
 */
public final class SalonBridge {
    private SalonBridge() {}

    public static volatile boolean throwing = false;

    public static final List<String> calls = Collections.synchronizedList(new ArrayList<String>());
    public static volatile String lastThread = "";
    public static final String PICTURE = "/tmp/salon pictures/\u7167\u7247 \uD83D\uDE00.png";

    private static void record(String entry) {
        calls.add(entry);
        lastThread = Thread.currentThread().getName();
        if (throwing) throw new IllegalStateException("the host's " + entry + " failed");
    }

    public static void showBanner() { record("showBanner"); }
    public static void hideBanner() { record("hideBanner"); }
    public static String getBannerHeight() { record("getBannerHeight"); return "50"; }
    public static void showInterstitial() { record("showInterstitial"); }
    public static void showRewardVideo() { record("showRewardVideo"); }
    public static void showSplash() { record("showSplash"); }
    public static void onAllInit() { record("onAllInit"); }
    public static void onExit() { record("onExit"); }
    public static void onApp(String id) { record("onApp:" + id); }
    public static void showCommon() { record("showCommon"); }
    public static void onCommon() { record("onCommon"); }
    public static String getLanguage() { record("getLanguage"); return "2"; }
    public static void onYinSiZhengCe() { record("onYinSiZhengCe"); }
    public static void onYinSiZhengCeErTong() { record("onYinSiZhengCeErTong"); }
    public static void ShowZfcmJiSuan() { record("ShowZfcmJiSuan"); }
    public static String getSDPictures() { record("getSDPictures"); return PICTURE; }
    public static void savePrintScreen() { record("savePrintScreen"); }

    // Misbehaving host methods the bridge must survive.
    public static void explode() { record("explode"); throw new IllegalStateException("host failed"); }
    public static String getThrowing() { record("getThrowing"); throw new IllegalStateException("no answer"); }
    public static String getNull() { record("getNull"); return null; }
    public void notStatic() { record("notStatic"); }
}
