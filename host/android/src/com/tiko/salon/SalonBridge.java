package com.tiko.salon;

/**
 * The game's door into the app. The native library calls these static
 * methods by name and signature; a method the app leaves out is simply not
 * called. Everything here is a stub for the app to fill in with its ad
 * networks, dialogs and pages. Calls come on the game's rendering thread:
 * post to the UI thread before touching views, and report outcomes through
 * the native methods of the manager classes, from any thread.
 */
public final class SalonBridge {
    private SalonBridge() {}

    // --- Banner ---------------------------------------------------------------
    /** Show the banner; call ADBannerManager.onBannerSuccess() once one is loaded. */
    public static void showBanner() {}

    public static void hideBanner() {}

    /** The banner's height in the game's design units, as a decimal string. */
    public static String getBannerHeight() {
        return "50";
    }

    // --- Full-screen ads ---------------------------------------------------------
    /** Report the end through ADInterstialManager.onInterstitialCloseComplete(). */
    public static void showInterstitial() {}

    /**
     * Report onRewardVideoCloseComplete() (earned) or onRewardVideoClose() (closed early),
     * then onRewardVideoSuccess() once the next video is loaded.
     */
    public static void showRewardVideo() {}

    /**
     * Report ADSplashActivity.onSplashClose() when the splash is gone. Without a splash
     * network the splash is over at once, so the game goes on to its home page.
     */
    public static void showSplash() {
        ADSplashActivity.onSplashClose();
    }

    // --- App services ----------------------------------------------------------------
    /** The player reached the home page for the first time since launch: start the SDKs, report the installed apps. */
    public static void onAllInit() {}

    /** Set by the activity: how the app closes when the player leaves (null: nothing happens). */
    static volatile Runnable exitAction;

    /** The player chose to leave the game. */
    public static void onExit() {
        Runnable exit = exitAction;
        if (exit != null) exit.run();
    }

    /**
     * The player tapped a promoted app; id is its identifier in the promotion feed.
     * Open its store page only after a grown-up has passed the parental gate (README).
     */
    public static void onApp(String id) {}

    public static void showCommon() {}

    /** The rating page: open it only after a grown-up has passed the parental gate (README). */
    public static void onCommon() {}

    /** The device language as the game numbers them: 1 Chinese, 2 English, ... 12 Thai. */
    public static String getLanguage() {
        return "2";
    }

    /** Open the privacy policy. */
    public static void onYinSiZhengCe() {}

    /** Open the children's privacy policy. */
    public static void onYinSiZhengCeErTong() {}

    public static void ShowZfcmJiSuan() {}

    // --- Screenshots -------------------------------------------------------------------
    /** An absolute path where the game may write a PNG, or "" when there is nowhere to save. */
    public static String getSDPictures() {
        return "";
    }

    /** The picture at the last path is written: put it in the device's gallery. */
    public static void savePrintScreen() {}
}
