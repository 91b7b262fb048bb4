package salontest;

import com.tiko.salon.ADSplashActivity;
import com.tiko.salon.SalonBridge;
import java.io.File;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Predicate;

/**
 * Plays the app's part: loads the library, runs SDL_main on a thread of its own (headless, on a fresh
 * store), answers the game's calls through the recording bridge class, agrees to the consent page,
 * closes the splash through the native callback, and then sends the app to the background and back and
 * presses the back key. Exits 1 on any failure.
 */
public final class StartupJvmTest {
    private static final long TIMEOUT_MS = 120_000;
    static int failures = 0;  // the checks' count, shared with the other plays through the library

    static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAIL: " + what);
        }
    }

    static Map<String, String> state() {
        Map<String, String> fields = new HashMap<>();
        for (String word : GameHooks.state().split(" ")) {
            int eq = word.indexOf('=');
            if (eq > 0) fields.put(word.substring(0, eq), word.substring(eq + 1));
            else fields.put(word, "");
        }
        return fields;
    }

    static long number(Map<String, String> s, String key) {
        String v = s.get(key);
        return v == null ? -1 : Long.parseLong(v);
    }

    /** Waits until the game's state passes the test; false (and a failure) on a timeout or a finished game. */
    static boolean waitFor(String what, Predicate<Map<String, String>> test, Thread game) throws InterruptedException {
        long end = System.currentTimeMillis() + TIMEOUT_MS;
        while (System.currentTimeMillis() < end) {
            Map<String, String> s = state();
            if (test.test(s)) return true;
            if (!game.isAlive()) break;
            Thread.sleep(5);
        }
        check(false, "waiting for " + what + "; the game shows " + GameHooks.state());
        return false;
    }

    /** Lets the game run at least this many more turns of its loop. */
    static void turns(long count, Thread game) throws InterruptedException {
        final long from = number(state(), "turns");
        waitFor(count + " turns", s -> number(s, "turns") >= from + count, game);
    }

    static int count(List<String> calls, String name) {
        return Collections.frequency(calls, name);
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("salon_jni_test");
        String assets = System.getProperty("salon.assets");
        File store = Files.createTempDirectory("salon-store").toFile();
        final String[] argv = {"salon", "--headless", "--size", "768x1024", "--assets", assets, "--data",
            store.getPath()};
        final int[] status = {-1};
        Thread game = new Thread(() -> status[0] = GameHooks.runMain(argv), "SDLThread");
        game.start();

        // A fresh store: the consent page first; agreeing goes to the logo, which asks for the splash.
        if (!waitFor("the consent page", s -> "1".equals(s.get("consent")), game)) System.exit(1);
        check(!SalonBridge.calls.contains("showSplash"), "no splash before consent");
        GameHooks.tap("di/agree");
        waitFor("the logo page", s -> "1".equals(s.get("scene")), game);
        waitFor("the splash request", s -> SalonBridge.calls.contains("showSplash"), game);
        check("SDLThread".equals(SalonBridge.lastThread), "the game calls from its own thread, not "
                + SalonBridge.lastThread);

        // The splash SDK reports from a thread of its own; home follows at once, long before the
        // logo page's own splash timeout (15 s, 900 frames) would move on without it.
        final long closedAt = number(state(), "frames");
        Thread sdk = new Thread(ADSplashActivity::onSplashClose, "splash-sdk");
        sdk.start();
        sdk.join();
        waitFor("the home page", s -> "2".equals(s.get("scene")) && "1".equals(s.get("page")), game);
        check(number(state(), "frames") - closedAt < 600, "home came from the splash-close callback, not the timeout: "
                + GameHooks.state() + " closed at frame " + closedAt);
        waitFor("onAllInit", s -> SalonBridge.calls.contains("onAllInit"), game);
        turns(60, game);
        List<String> calls = new ArrayList<>(SalonBridge.calls);
        check(calls.contains("getLanguage"), "asked for the language: " + calls);
        check(calls.contains("getBannerHeight"), "asked for the banner height: " + calls);
        check(count(calls, "showSplash") == 1, "showed the splash once: " + calls);
        check(count(calls, "onAllInit") == 1, "onAllInit once: " + calls);
        check(calls.indexOf("showSplash") < calls.indexOf("onAllInit"), "splash before home: " + calls);

        // Background: no frames; foreground: frames again, the home page as it was.
        GameHooks.post("background");
        waitFor("the frames to stop", s -> "0".equals(s.get("animating")), game);
        long stopped = number(state(), "frames");
        turns(10, game);
        check(number(state(), "frames") == stopped, "no frame in the background: " + GameHooks.state());
        GameHooks.post("foreground");
        waitFor("the frames to run again", s -> "1".equals(s.get("animating")) && number(s, "frames") > stopped,
                game);
        Map<String, String> back = state();
        check("2".equals(back.get("scene")) && "0".equals(back.get("consent")), "home again after consent: "
                + GameHooks.state());

        // The back key opens one exit dialog, however often it is pressed.
        check("0".equals(back.get("exitDialogs")), "no exit dialog yet");
        GameHooks.post("back");
        waitFor("the exit dialog", s -> "1".equals(s.get("exitDialogs")), game);
        GameHooks.post("back");
        turns(30, game);
        check("1".equals(state().get("exitDialogs")), "a second back opens no second dialog: " + GameHooks.state());
        check("2".equals(state().get("scene")), "back does not leave the page");
        check(count(new ArrayList<>(SalonBridge.calls), "onAllInit") == 1, "still one onAllInit");

        GameHooks.post("quit");
        game.join(TIMEOUT_MS);
        check(!game.isAlive(), "the game ends on quit");
        check(status[0] == 0, "SDL_main returns 0, not " + status[0]);
        File[] left = store.listFiles();
        if (left != null) for (File f : left) f.delete();
        store.delete();
        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("startup JVM test passed");
    }
}
