// The host bridge as the game uses it: the banner's states and layout, the
// ads, and what each host callback does to the game.
#include <memory>

#include "GameFixture.h"
#include "app/TikoHostCallbacks.h"
#include "bridge/HostBridge.h"
#include "core/LanguageManager.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "locks/TikoLockManager.h"
#include "play/TestHost.h"
#include "state/TikoData.h"

namespace {

class SdkManager : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        host = std::make_unique<TestHost>(TestHost::Settings{});
        HostBridge::getInstance()->setHost(host.get());
        TikoHostCallbacks::install();
        buildRunningScene();
        for (const char* name : {"banner_bg", "__ads"}) {
            engine::Sprite* s = engine::Sprite::create();
            s->setVisible(false);
            scene->addChild(s, 0, name);
        }
    }
    void TearDown() override {
        GameFixture::TearDown();
        HostBridge::getInstance()->setHost(nullptr);
        host.reset();
    }
    void enter(int scene) { TikoScreenManager::getInstance()->changeScene(static_cast<CURRENTSCENE>(scene), false); }
    void deliver(HostCallback cb, const std::string& arg = "") {
        HostBridge::deliver(cb, arg);
        frames(1);
    }
    bool stripShown() const { return scene->getChildByName("banner_bg")->isVisible(); }
    float pageY() const { return TikoMainLayer::getInstance()->getPositionY(); }
    int hostSaw(const std::string& call) const {
        int n = 0;
        for (const std::string& c : host->getCalls()) n += c == call;
        return n;
    }

    std::unique_ptr<TestHost> host;
};

TEST_F(SdkManager, BannerOnlyOnStagePagesAndOnlyOnceLoaded) {
    deliver(HostCallback::BannerSuccess);  // nobody wants a banner yet: only recorded
    EXPECT_TRUE(TikoData::getInstance()->getBannerSuccess());
    EXPECT_FALSE(stripShown());
    enter(4);  // the map never shows one
    EXPECT_FALSE(stripShown());
    EXPECT_EQ(hostSaw("showBanner"), 0);
    enter(5);  // a stage page lays it out at once
    EXPECT_TRUE(stripShown());
    EXPECT_FLOAT_EQ(pageY(), 65.f);  // the host's "50" + 15
    EXPECT_EQ(hostSaw("showBanner"), 1);
    enter(4);
    EXPECT_FALSE(stripShown());
    EXPECT_FLOAT_EQ(pageY(), 0.f);
}

// The page is lifted by the host's number + 15; a bad answer lifts it by 15 only, so
// it neither sinks below the window nor rises off its top.
TEST_F(SdkManager, BannerHeightIsTheHostsLeadingIntegerOr15) {
    struct Case {
        const char* answer;
        bool missing;
        float expected;
    };
    const Case cases[] = {
        {"50", false, 65.f},
        {"  7px", false, 22.f},  // leading blanks, then digits up to the first other sign
        {"+12", false, 27.f},
        {"0", false, 15.f},
        {"300", false, 315.f},
        {"", true, 15.f},  // no such host method
        {"", false, 15.f},
        {"none", false, 15.f},
        {"-40", false, 15.f},
        {"301", false, 15.f},
        {"2147483648", false, 15.f},
        {"99999999999999999999999999", false, 15.f},
        {"-99999999999999999999999999", false, 15.f},
    };
    deliver(HostCallback::BannerSuccess);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.answer + "\"" + (c.missing ? " (missing)" : ""));
        host->setMissing("getBannerHeight", c.missing);
        host->setAnswer("getBannerHeight", c.answer);
        EXPECT_FLOAT_EQ(TikoSDKManager::getBannerHeight(), c.expected);
        enter(5);  // a stage page with a loaded banner: lifted at once
        EXPECT_FLOAT_EQ(pageY(), c.expected);
        enter(4);
    }
}

// The device language as the host's text: a number beyond an int is no language
// (cut to an int, 4294967298 would read as 2).
TEST_F(SdkManager, LanguageAnswerIsReadAsItsLeadingInteger) {
    struct Case {
        const char* answer;
        LANGUAGE_TYPE current;
    };
    const Case cases[] = {{"2", LANGUAGE_YINGYU},          {" 12;", LANGUAGE_TAIYU},     {"", LANGUAGE_ZHONGWEN},
                          {"13", LANGUAGE_ZHONGWEN},       {"-2", LANGUAGE_ZHONGWEN},     {"4294967298", LANGUAGE_ZHONGWEN},
                          {"-4294967294", LANGUAGE_ZHONGWEN}, {"99999999999999999999999", LANGUAGE_ZHONGWEN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        LanguageManager::resetInstance();
        host->setAnswer("getLanguage", c.answer);
        LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_NONE);
        EXPECT_EQ(LanguageManager::getInstance()->getCurrentLanguage(), c.current);
    }
}

TEST_F(SdkManager, PlayerClosingTheBannerPausesIt) {
    enter(5);
    deliver(HostCallback::BannerSuccess);  // loads while wanted: laid out now
    EXPECT_TRUE(stripShown());
    deliver(HostCallback::BannerClose);
    EXPECT_FALSE(stripShown());
    EXPECT_FLOAT_EQ(pageY(), 0.f);
    EXPECT_TRUE(TikoData::getInstance()->getBannerClose());
    const int asked = hostSaw("showBanner");
    enter(6);  // paused: the next stage page asks for nothing
    EXPECT_EQ(hostSaw("showBanner"), asked);
    EXPECT_FALSE(stripShown());
}

TEST_F(SdkManager, AppListKeepsOnlyTheNonEmptyIdentifiersInOrder) {
    deliver(HostCallback::AppList, "com.a,,com.b,");
    EXPECT_EQ(TikoData::getInstance()->getAppList(), (std::vector<std::string>{"com.a", "com.b"}));
}

TEST_F(SdkManager, SplashCloseMovesOnOnlyFromTheLogo) {
    enter(2);
    deliver(HostCallback::SplashClose);
    advance(2.f);
    EXPECT_EQ(static_cast<int>(TikoScreenManager::getInstance()->getCurrentScene()), 2);
    enter(1);
    deliver(HostCallback::SplashClose);
    advance(0.45f);
    EXPECT_EQ(static_cast<int>(TikoScreenManager::getInstance()->getCurrentScene()), 1);
    advance(0.1f);
    EXPECT_EQ(static_cast<int>(TikoScreenManager::getInstance()->getCurrentScene()), 2);
}

// A video silences the music; each way it can close brings the music back. Watched
// to the end, it opens the lock that waited for it 0.2 s later; closed early, the
// lock still waits (a later completion on the same page opens it).
TEST_F(SdkManager, RewardVideoReadinessAndCloses) {
    struct Case {
        const char* what;
        HostCallback close;
        bool opens;
    };
    const Case cases[] = {{"closed early", HostCallback::RewardVideoClose, false},
                          {"watched to the end", HostCallback::RewardVideoCloseComplete, true},
                          {"an interstitial watched to the end", HostCallback::InterstitialCloseComplete, true}};
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    TikoLockManager* locks = TikoLockManager::getInstance();
    int asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Sprite* icon = engine::Sprite::create();
        scene->addChild(icon);
        locks->setOpenLock(icon);  // the tapped locked icon waits for the video
        deliver(HostCallback::RewardVideoSuccess);
        EXPECT_TRUE(TikoSDKManager::isRewardVideoLoader());
        TikoSDKManager::showRewardVideo();
        EXPECT_FALSE(TikoSDKManager::isRewardVideoLoader());  // each request clears it
        EXPECT_EQ(hostSaw("showRewardVideo"), ++asked);
        EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.f);
        EXPECT_EQ(locks->getOpenLock(), icon);  // still waiting while the video plays
        deliver(c.close);
        EXPECT_FLOAT_EQ(audio.getMusicVolume(), 1.f);
        advance(0.25f);
        EXPECT_EQ(locks->getOpenLock(), c.opens ? nullptr : icon);
        icon->removeFromParent();
        locks->setOpenLock(nullptr);
    }
}

TEST_F(SdkManager, InterstitialsAreThrottled) {
    TikoSDKManager::showInterstial();
    TikoSDKManager::showInterstial();  // within 10 s
    EXPECT_EQ(hostSaw("showInterstitial"), 1);
    advance(10.1f);
    TikoSDKManager::showInterstial();
    EXPECT_EQ(hostSaw("showInterstitial"), 2);
}

TEST_F(SdkManager, AppTapsPassTheIdentifier) {
    TikoSDKManager::onApp("https://play.example/store?id=com.example.kids");
    EXPECT_EQ(hostSaw("onApp:https://play.example/store?id=com.example.kids"), 1);
}

}  // namespace
