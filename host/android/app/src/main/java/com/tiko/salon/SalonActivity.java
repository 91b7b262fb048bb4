package com.tiko.salon;

import org.libsdl.app.SDLActivity;

/**
 * The app's one activity: SDL's activity makes the surface, passes on touches, the back key and the
 * app going to the background and back, and runs the game library's SDL_main on a thread of its own.
 */
public class SalonActivity extends SDLActivity {
    /** Loaded in this order; the last one holds SDL_main. */
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "salon_jni"};
    }

    @Override
    protected void onStart() {
        super.onStart();
        // The exit dialog's "leave" closes the app; the game calls from its own thread.
        SalonBridge.exitAction = () -> runOnUiThread(this::finish);
    }

    @Override
    protected void onDestroy() {
        SalonBridge.exitAction = null;
        super.onDestroy();
    }
}
