package com.tiko.salon;

/** Banner outcomes, reported to the game. Safe to call from any thread. */
public final class ADBannerManager {
    private ADBannerManager() {}

    /** A banner is loaded; the game lays out the banner area when it wants one. */
    public static native void onBannerSuccess();

    /** The player closed the banner; the game leaves it closed for a while. */
    public static native void onBannerClose();
}
