package com.tiko.salon;

/** The installed apps, reported to the game. Safe to call from any thread. */
public final class APPListManager {
    private APPListManager() {}

    /** Installed app identifiers joined by ",". */
    public static native void setAppList(String apps);
}
