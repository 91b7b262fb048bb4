package salontest;

import static salontest.StartupJvmTest.check;
import static salontest.StartupJvmTest.turns;
import static salontest.StartupJvmTest.waitFor;

import com.tiko.salon.ADBannerManager;
import com.tiko.salon.ADSplashActivity;
import com.tiko.salon.SalonBridge;
import java.io.File;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;

/**
 * The whole game against a host whose every method throws once it has recorded its call: from a fresh
 * store through the consent page, the logo (its splash request throws; the splash SDK still reports the
 * close), home, the role page and the map to the wash page, where the banner is reported loaded and its
 * height (thrown too) counts as none, and the buttons lead back home. The game clears each exception,
 * logs it, and plays on. A small window: the drawing is not what this is about. Exits 1 on any failure.
 */
public final class ThrowingHostJvmTest {
    private static final String[] EXPECTED = {"getLanguage", "getBannerHeight", "hideBanner", "showSplash",
        "onAllInit", "showBanner", "showInterstitial"};

    static boolean settled(java.util.Map<String, String> s, String scene) {
        return scene.equals(s.get("scene")) && "1".equals(s.get("page")) && "0".equals(s.get("cover"));
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("salon_jni_test");
        SalonBridge.throwing = true;
        File store = Files.createTempDirectory("salon-store").toFile();
        final String[] argv = {"salon", "--headless", "--size", "96x128", "--assets", System.getProperty("salon.assets"),
            "--data", store.getPath()};
        final int[] status = {-1};
        Thread game = new Thread(() -> status[0] = GameHooks.runMain(argv), "SDLThread");
        game.start();

        if (!waitFor("the consent page", s -> "1".equals(s.get("consent")), game)) System.exit(1);
        GameHooks.tap("di/agree");
        waitFor("the splash request", s -> SalonBridge.calls.contains("showSplash"), game);
        Thread sdk = new Thread(ADSplashActivity::onSplashClose, "splash-sdk");
        sdk.start();
        sdk.join();
        waitFor("the home page", s -> settled(s, "2"), game);
        GameHooks.tap("start");
        waitFor("the role page", s -> settled(s, "3"), game);
        GameHooks.tap("ren#2/shenti");
        turns(30, game);
        GameHooks.tap("sure");
        waitFor("the map", s -> settled(s, "4"), game);
        GameHooks.tap("step#1");
        waitFor("the wash page", s -> settled(s, "5"), game);
        Thread banner = new Thread(ADBannerManager::onBannerSuccess, "banner-sdk");
        banner.start();
        banner.join();
        turns(60, game);  // the interstitial is asked for 0.5 s after the change
        List<String> calls = new ArrayList<>(SalonBridge.calls);
        for (String m : EXPECTED) check(calls.contains(m), "the throwing host was asked for " + m + ": " + calls);
        GameHooks.tap("=mainbtn_set_on.png");
        turns(30, game);
        GameHooks.tap("=mainbtn_home.png");
        waitFor("home again", s -> settled(s, "2"), game);
        check(!GameHooks.state().contains("missing:"), "every tap found its node: " + GameHooks.state());

        GameHooks.post("quit");
        game.join(120_000);
        check(!game.isAlive(), "the game ends on quit");
        check(status[0] == 0, "SDL_main returns 0, not " + status[0]);
        File[] left = store.listFiles();
        if (left != null) for (File f : left) f.delete();
        store.delete();
        if (StartupJvmTest.failures > 0) {
            System.out.println(StartupJvmTest.failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("throwing host JVM test passed");
    }
}
