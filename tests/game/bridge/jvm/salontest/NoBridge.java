package salontest;

import com.tiko.salon.ADBannerManager;

/** Run without the bridge class on the class path: every call is "missing", nothing breaks. */
public final class NoBridge {
    private NoBridge() {}

    public static void main(String[] args) {
        System.loadLibrary("salon_jni_test");
        NativeHooks.reset();
        int failures = 0;
        String[][] calls = {
            {"0", "showBanner", "()V"}, {"1", "onApp", "(Ljava/lang/String;)V"},
            {"2", "getBannerHeight", "()Ljava/lang/String;"}, {"0", "showBanner", "()V"},
        };
        for (String[] c : calls) {
            String got = NativeHooks.call(Integer.parseInt(c[0]), c[1], c[2], "x");
            if (!got.equals("missing")) {
                System.out.println("FAIL: " + c[1] + " gave " + got);
                failures++;
            }
        }
        ADBannerManager.onBannerSuccess();  // the callbacks do not need the bridge class
        NativeHooks.stepFrame();
        if (!NativeHooks.takeDelivered().equals("onBannerSuccess\n")) {
            System.out.println("FAIL: callback without the bridge class");
            failures++;
        }
        if (failures > 0) System.exit(1);
        System.out.println("no bridge class tolerated");
    }
}
