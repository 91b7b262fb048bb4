package salontest;

import com.tiko.salon.ADBannerManager;
import com.tiko.salon.ADInterstialManager;
import com.tiko.salon.ADRewardVideoManager;
import com.tiko.salon.ADSplashActivity;
import com.tiko.salon.APPListManager;

/**
 * Loads the shipping library with the shipping Java classes and calls every
 * native once: a name that does not match throws UnsatisfiedLinkError.
 */
public final class ProductionSmoke {
    private ProductionSmoke() {}

    public static void main(String[] args) {
        System.loadLibrary("salon_jni");
        ADRewardVideoManager.onRewardVideoSuccess();
        ADRewardVideoManager.onRewardVideoClose();
        ADRewardVideoManager.onRewardVideoCloseComplete();
        ADRewardVideoManager.noNetwork();
        ADRewardVideoManager.isNetwork();
        ADRewardVideoManager.removeReward();
        ADInterstialManager.onInterstitialSuccess();
        ADInterstialManager.onInterstitialCloseComplete();
        ADBannerManager.onBannerSuccess();
        ADBannerManager.onBannerClose();
        APPListManager.setAppList("com.a,com.b");
        ADSplashActivity.onSplashClose();
        System.out.println("shipping library linked every native");
    }
}
