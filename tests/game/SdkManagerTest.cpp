// The host bridge as the game uses it: the banner's states and layout, the
// ads, and what each host callback does to the game.
#include <memory>

#include "GameFixture.h"
#include "app/TikoHostCallbacks.h"
#include "bridge/HostBridge.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "engine/scene/Sprite.h"
#include "locks/TikoLockManager.h"
#include "play/TestHost.h"
#include "state/TikoData.h"

namespace {

// Runs the game's host code against a TestHost that records the calls it gets and gives scripted
// answers. SetUp installs that host and the game's callbacks before it builds the scene, then adds
// two hidden sprites under the names the banner code looks for. A test enters pages by number,
// delivers host callbacks and checks the strip, the page height, the stored data and the recorded
// calls. TearDown resets the game while the host still exists, then detaches the host and only
// then destroys it.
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
    // A delivered callback waits in a queue until the next frame, so one frame runs here before
    // the test looks at the result.
    void deliver(HostCallback cb, const std::string& arg = "") {
        HostBridge::deliver(cb, arg);
        frames(1);
    }
    bool stripShown() const { return scene->getChildByName("banner_bg")->isVisible(); }
    float pageY() const { return TikoMainLayer::getInstance()->getPositionY(); }
    // Counts exact matches only. A call with an argument is recorded as name, colon, argument, so
    // the bare name does not count it.
    int hostSaw(const std::string& call) const {
        int n = 0;
        for (const std::string& c : host->getCalls()) n += c == call;
        return n;
    }

    std::unique_ptr<TestHost> host;
};

// Covers a banner that loads before a page wants one. Loading alone changes only the stored flag,
// the map at 4 ignores it, and page 5 shows the strip and lifts the page. Going back to 4 must
// undo both.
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

// The height is the leading number of the answer plus 15, and text without a number counts as 0.
// So "  7px" gives 7 + 15 = 22, while "none" and a missing method both give 15.
TEST_F(SdkManager, BannerHeightFallsBackWithoutTheHostMethod) {
    struct Case {
        const char* answer;
        bool missing;
        float expected;
    };
    const Case cases[] = {{"50", false, 65.f}, {"  7px", false, 22.f}, {"none", false, 15.f}, {"", true, 15.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        host->setMissing("getBannerHeight", c.missing);
        host->setAnswer("getBannerHeight", c.answer);
        EXPECT_FLOAT_EQ(TikoSDKManager::getBannerHeight(), c.expected);
    }
}

// The other order: the page is entered first, and the banner loads while it is wanted.
TEST_F(SdkManager, PlayerClosingTheBannerPausesIt) {
    enter(5);
    deliver(HostCallback::BannerSuccess);  // loads while wanted: laid out now
    EXPECT_TRUE(stripShown());
    deliver(HostCallback::BannerClose);
    EXPECT_FALSE(stripShown());
    EXPECT_FLOAT_EQ(pageY(), 0.f);
    EXPECT_TRUE(TikoData::getInstance()->getBannerClose());
    // Compared with the count so far, because the requests made for page 5 are not the point here;
    // only a new one on page 6 would be wrong.
    const int asked = hostSaw("showBanner");
    enter(6);  // paused: the next stage page asks for nothing
    EXPECT_EQ(hostSaw("showBanner"), asked);
    EXPECT_FALSE(stripShown());
}

// The gap between the two commas and the one after the last comma yield no entry, so two
// identifiers remain out of four pieces.
TEST_F(SdkManager, AppListKeepsOnlyTheNonEmptyIdentifiersInOrder) {
    deliver(HostCallback::AppList, "com.a,,com.b,");
    EXPECT_EQ(TikoData::getInstance()->getAppList(), (std::vector<std::string>{"com.a", "com.b"}));
}

// On page 2 the callback changes nothing, even after 2 s. On page 1 the move comes after about
// half a second: not yet at 0.45 s, done after 0.1 s more.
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

// Readiness is used up by the request and not by the video's end, so a second request needs a new
// success callback first. With no lock waiting for a reward, both kinds of close must leave the
// open lock null.
TEST_F(SdkManager, RewardVideoReadinessAndCloses) {
    deliver(HostCallback::RewardVideoSuccess);
    EXPECT_TRUE(TikoSDKManager::isRewardVideoLoader());
    TikoSDKManager::showRewardVideo();
    EXPECT_FALSE(TikoSDKManager::isRewardVideoLoader());  // each request clears it
    EXPECT_EQ(hostSaw("showRewardVideo"), 1);
    deliver(HostCallback::RewardVideoClose);
    deliver(HostCallback::RewardVideoCloseComplete);
    EXPECT_EQ(TikoLockManager::getInstance()->getOpenLock(), nullptr);
}

// The first request passes without a wait and the second, at the same game time, is swallowed.
// Moving the director's clock by 10.1 s lets the third through, for two host calls in all.
TEST_F(SdkManager, InterstitialsAreThrottled) {
    TikoSDKManager::showInterstial();
    TikoSDKManager::showInterstial();  // within 10 s
    EXPECT_EQ(hostSaw("showInterstitial"), 1);
    advance(10.1f);
    TikoSDKManager::showInterstial();
    EXPECT_EQ(hostSaw("showInterstitial"), 2);
}

// The whole link reaches the host unchanged; the identifier is not cut out of it.
TEST_F(SdkManager, AppTapsPassTheIdentifier) {
    TikoSDKManager::onApp("https://play.example/store?id=com.example.kids");
    EXPECT_EQ(hostSaw("onApp:https://play.example/store?id=com.example.kids"), 1);
}

}  // namespace
