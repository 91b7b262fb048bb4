package salontest;

/** Test-only natives that run the whole game through the library's SDL_main and watch it. */
final class GameHooks {
    private GameHooks() {}

    /** Runs SDL_main with these arguments (args[0] is the program name) on the calling thread; its status. */
    static native int runMain(String[] args);

    /**
     * What the game showed at the end of its last turn, as "key=value" words: turns, frames (the
     * director's), animating, scene, page, consent, exitDialogs, cover (a page change's cover is up), and
     * "missing:PATH" for a tap that found no node.
     */
    static native String state();

    /** Touches the node that the path names ("di/agree"), as a finger, on the next turn. */
    static native void tap(String nodePath);

    /** Posts a platform event as SDL's activity would: background, foreground, back, quit. */
    static native boolean post(String event);
}
