package com.tiko.salon;

/** Interstitial outcomes, reported to the game. Safe to call from any thread. */
public final class ADInterstialManager {
    private ADInterstialManager() {}

    public static native void onInterstitialSuccess();

    /** The interstitial was shown to its end and closed. */
    public static native void onInterstitialCloseComplete();
}
