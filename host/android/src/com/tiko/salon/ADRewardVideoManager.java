package com.tiko.salon;

/** Rewarded-video outcomes, reported to the game. Safe to call from any thread. */
public final class ADRewardVideoManager {
    private ADRewardVideoManager() {}

    /** A video is loaded and can be shown. */
    public static native void onRewardVideoSuccess();

    /** The player closed the video before earning the reward. */
    public static native void onRewardVideoClose();

    /** The player watched to the end and earned the reward. */
    public static native void onRewardVideoCloseComplete();

    public static native void noNetwork();

    public static native void isNetwork();

    public static native void removeReward();
}
