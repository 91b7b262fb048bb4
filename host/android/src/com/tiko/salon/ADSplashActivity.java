package com.tiko.salon;

/** The splash advertisement's end, reported to the game. Safe to call from any thread. */
public final class ADSplashActivity {
    private ADSplashActivity() {}

    /** The splash is gone; the game moves on from its logo page. */
    public static native void onSplashClose();
}
