// The desktop host: what each service shows, what it reports and when, and
// that its overlays sit above the game without being part of its scene.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <set>
#include <string>

#include "BridgeFixture.h"
#include "ScratchDir.h"
#include "engine/events/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "host/desktop/DesktopHost.h"

namespace hm = hostmethods;
using engine::TouchPhase;
using engine::Vec2;
using Overlay = DesktopHost::Overlay;

namespace {
// Collects every label string under a node.
void collectText(engine::Node* node, std::string& out) {
    // The newline ends each label, so a search for "2\n" does not match a label reading "20". A
    // parent's text comes before its children's, in drawing-tree order, which lets a test ask what
    // stands first.
    if (auto* label = dynamic_cast<engine::Label*>(node)) out += label->getString() + "\n";
    for (engine::Node* child : node->getChildren()) collectText(child, out);
}
}  // namespace

// The host under test takes two places at once: the bridge sends it the game's calls, and the
// director runs it as its renderer, so each frame moves its clock. Its reports come back through
// the bridge's queue to the sink, at the earliest on the frame after they were made. That is why
// tests step or advance between an action and heard().
class DesktopHostTest : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        ASSERT_FALSE(pictures.empty());
        DesktopHost::Settings s;
        s.installedApps = "com.a.one,com.b.two";
        s.picturesDir = pictures;
        // With this off, an exit request can be checked through isQuitRequested without posting an
        // event.
        s.pushQuitEvent = false;
        // No real renderer is behind the host here; the drawing test at the end makes its own.
        host = std::make_unique<DesktopHost>(nullptr, s);
        bridge()->setHost(host.get());
        bridge()->setSink(&sink);
        director()->setRenderer(host.get());  // its clock runs on the frames
        director()->runWithScene(engine::Scene::create());
    }
    void TearDown() override {
        // The director holds a plain pointer to the host, so it must let go before the host is
        // destroyed.
        director()->setRenderer(nullptr);
        host.reset();
        BridgeFixture::TearDown();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    void advance(float seconds) { director()->advance(seconds); }
    // The callbacks that reached the game since the last look.
    std::vector<HostCallback> heard() {
        // Taking the entries also empties the list, so each call gives only what is new. Look at
        // an entry's argument before calling this.
        std::vector<HostCallback> out;
        for (const auto& e : sink.entries) out.push_back(e.callback);
        sink.entries.clear();
        return out;
    }
    // Goes straight to the host and not through the director, so a touch the host declines does
    // not reach the game.
    void tap(const Vec2& p) {
        host->handleTouch(TouchPhase::Began, p);
        host->handleTouch(TouchPhase::Ended, p);
    }
    // The button is looked up at the moment of the tap, as it exists only while its overlay is
    // open. A missing one fails the test but returns only from this helper.
    void tapButton(const std::string& name) {
        const auto at = host->buttonCenter(name);
        ASSERT_TRUE(at.has_value()) << name;
        tap(*at);
    }

    std::unique_ptr<DesktopHost> host;
    RecordingSink sink;
    // Must stay above pictures: members are initialised in the order they are declared, and
    // pictures takes its path from this one.
    testsupport::ScratchDir scratch{"salon-desktop"};
    const std::string pictures = scratch.path();
};

// The splash lasts about 1.5 s: still there after 1.4 s, gone after 1.6 s. While it is up it takes
// touches and the back key, and afterwards the host declines the touch.
TEST_F(DesktopHostTest, SplashShowsForAMomentThenCloses) {
    bridge()->call(hm::kShowSplash);
    EXPECT_EQ(host->getOverlay(), Overlay::Splash);
    EXPECT_TRUE(host->handleTouch(TouchPhase::Began, Vec2(300, 500)));  // the game does not get it
    EXPECT_TRUE(host->handleTouch(TouchPhase::Ended, Vec2(300, 500)));
    EXPECT_TRUE(host->handleKey(engine::KeyCode::Back, false));         // nor the back key
    advance(1.4f);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(host->getOverlay(), Overlay::Splash);
    advance(0.2f);
    EXPECT_EQ(heard(), std::vector<HostCallback>{HostCallback::SplashClose});
    EXPECT_EQ(host->getOverlay(), Overlay::None);
    EXPECT_FALSE(host->handleTouch(TouchPhase::Began, Vec2(300, 500)));
}

// 3.1 s of watching outlasts the 3 s countdown, while 1 s and 0.5 s do not. A video reports either
// ending, with a different callback, but an interstitial closed early reports nothing at all. In
// all four cases the next ad loads afterwards.
TEST_F(DesktopHostTest, FullScreenAdsReportCompleteOrClosedEarlyAndLoadAgain) {
    struct Case {
        const char* what;
        HostMethod method;
        float watch;
        std::vector<HostCallback> onClose;
        HostCallback reload;
    };
    const Case cases[] = {
        {"video to the end", hm::kShowRewardVideo, 3.1f, {HostCallback::RewardVideoCloseComplete},
         HostCallback::RewardVideoSuccess},
        {"video closed early", hm::kShowRewardVideo, 1.f, {HostCallback::RewardVideoClose},
         HostCallback::RewardVideoSuccess},
        {"interstitial to the end", hm::kShowInterstitial, 3.1f, {HostCallback::InterstitialCloseComplete},
         HostCallback::InterstitialSuccess},
        {"interstitial closed early", hm::kShowInterstitial, 0.5f, {}, HostCallback::InterstitialSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bridge()->call(c.method);
        EXPECT_NE(host->getOverlay(), Overlay::None);
        advance(c.watch);
        EXPECT_TRUE(heard().empty());  // an ad never closes by itself
        tapButton("close");
        EXPECT_EQ(host->getOverlay(), Overlay::None);
        step();
        EXPECT_EQ(heard(), c.onClose);
        // Waiting for the reload also clears its report away, so the next case starts with an
        // empty list.
        advance(DesktopHost::kVideoReloadSeconds);
        EXPECT_EQ(heard(), std::vector<HostCallback>{c.reload});
    }
}

// The game may hear nothing after a video, whether it was watched or cut short. Only the report
// that the next one is ready still comes.
TEST_F(DesktopHostTest, AHostThatNeverReportsAVideosEndStillLoadsTheNextOne) {
    DesktopHost::Settings s;
    s.pushQuitEvent = false;
    s.rewardNeverReports = true;
    // The old host is destroyed by this assignment, so the bridge and the director are given the
    // new one before any frame runs.
    host = std::make_unique<DesktopHost>(nullptr, s);
    bridge()->setHost(host.get());
    director()->setRenderer(host.get());
    for (float watch : {3.1f, 1.f}) {
        SCOPED_TRACE(watch);
        bridge()->call(hm::kShowRewardVideo);
        advance(watch);
        tapButton("close");
        EXPECT_EQ(host->getOverlay(), Overlay::None);
        step();
        EXPECT_TRUE(heard().empty()) << "neither complete nor closed early is reported";
        advance(DesktopHost::kVideoReloadSeconds);
        EXPECT_EQ(heard(), std::vector<HostCallback>{HostCallback::RewardVideoSuccess});
    }
}

// The seconds left are rounded up: 3 at the start, and after 1.5 s the remaining 1.5 reads as 2.
// After 3.1 s the number gives way to the reward text, and the button changes from Skip to Close.
TEST_F(DesktopHostTest, CountdownShowsTheSecondsLeft) {
    bridge()->call(hm::kShowRewardVideo);
    bridge()->call(hm::kShowBanner);  // the banner loading meanwhile must not stop the countdown
    std::string shown;
    collectText(host->getOverlayRoot(), shown);
    EXPECT_NE(shown.find("3\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Skip\n"), std::string::npos);
    advance(1.5f);
    // collectText appends, so without clearing, the old text would still be found.
    shown.clear();
    collectText(host->getOverlayRoot(), shown);
    EXPECT_NE(shown.find("2\n"), std::string::npos) << shown;
    advance(1.6f);
    shown.clear();
    collectText(host->getOverlayRoot(), shown);
    EXPECT_NE(shown.find("Reward earned!\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Close\n"), std::string::npos);
}

// A tap needs both its start and its end on the button. The host still takes these touches, so a
// press that misses does not fall through to the game.
TEST_F(DesktopHostTest, APressThatLeavesTheButtonDoesNotClose) {
    bridge()->call(hm::kShowInterstitial);
    const Vec2 close = *host->buttonCenter("close");
    EXPECT_TRUE(host->handleTouch(TouchPhase::Began, close));
    EXPECT_TRUE(host->handleTouch(TouchPhase::Moved, Vec2(5, 5)));
    EXPECT_TRUE(host->handleTouch(TouchPhase::Ended, Vec2(5, 5)));
    EXPECT_EQ(host->getOverlay(), Overlay::Interstitial);
    // A press elsewhere that ends on the button is not a tap on it either.
    host->handleTouch(TouchPhase::Began, Vec2(5, 5));
    host->handleTouch(TouchPhase::Ended, close);
    EXPECT_EQ(host->getOverlay(), Overlay::Interstitial);
}

// The ad takes the touches that follow, so the game would not see the end of a press it already
// holds. The host therefore cancels it when the ad opens, exactly once.
TEST_F(DesktopHostTest, AnAdOpeningCancelsTheGamesHeldTouch) {
    int cancelled = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch; a listener that did not claim it would get no cancel.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchCancelled = [&cancelled](engine::Touch*, engine::Event*) { ++cancelled; };
    director()->getEventDispatcher().addEventListenerWithFixedPriority(listener, -1);
    director()->handleTouch(TouchPhase::Began, Vec2(100, 100));
    bridge()->call(hm::kShowInterstitial);
    EXPECT_EQ(cancelled, 1);
}

// Back counts as closing at that moment, so after 1 s of a 3 s video it reports an early close and
// no reward. Both the press and the release are taken; once no overlay is open, the release is
// left to the game.
TEST_F(DesktopHostTest, BackKeyClosesAnAdEarly) {
    bridge()->call(hm::kShowRewardVideo);
    advance(1.f);
    EXPECT_TRUE(host->handleKey(engine::KeyCode::Back, true));
    EXPECT_TRUE(host->handleKey(engine::KeyCode::Back, false));
    step();
    EXPECT_EQ(heard(), std::vector<HostCallback>{HostCallback::RewardVideoClose});
    EXPECT_FALSE(host->handleKey(engine::KeyCode::Back, false));  // nothing on top: the game's
}

// A banner has two states that change apart, loaded and shown. The close box drops the loaded
// banner, so the next request loads and reports again, while hiding keeps it, so the next request
// shows it at once and in silence.
TEST_F(DesktopHostTest, BannerLoadsShowsAtItsHeightAndCloses) {
    bridge()->call(hm::kShowBanner);
    EXPECT_FALSE(host->isBannerShown());
    advance(DesktopHost::kBannerLoadSeconds + 0.05f);
    EXPECT_EQ(heard(), std::vector<HostCallback>{HostCallback::BannerSuccess});
    EXPECT_TRUE(host->isBannerShown());
    // 50 dp of the window, and the answer says so.
    const engine::Size win = director()->getWinSize();
    const float h = host->getBannerHeightPoints();
    // Rounded to a whole number so that the text answer loses nothing. At 1.5 points per dp, for
    // example, the height is 75 and the answer is "75".
    EXPECT_FLOAT_EQ(h, std::round(50.f * DesktopHost::pointsPerDp(win.width, win.height)));
    EXPECT_EQ(bridge()->callForString(hm::kGetBannerHeight), std::optional<std::string>(std::to_string(int(h))));
    // Touches above the strip are the game's; on the strip, the host's.
    EXPECT_FALSE(host->handleTouch(TouchPhase::Began, Vec2(200, h + 10)));
    host->handleTouch(TouchPhase::Ended, Vec2(200, h + 10));
    EXPECT_TRUE(host->handleTouch(TouchPhase::Began, Vec2(200, h - 10)));
    host->handleTouch(TouchPhase::Ended, Vec2(200, h - 10));
    EXPECT_TRUE(host->isBannerShown());

    tapButton("banner_close");
    EXPECT_FALSE(host->isBannerShown());
    step();
    EXPECT_EQ(heard(), std::vector<HostCallback>{HostCallback::BannerClose});
    // Asking again loads a new one.
    bridge()->call(hm::kShowBanner);
    advance(1.f);
    EXPECT_EQ(heard(), std::vector<HostCallback>{HostCallback::BannerSuccess});
    bridge()->call(hm::kHideBanner);
    EXPECT_FALSE(host->isBannerShown());
    bridge()->call(hm::kShowBanner);  // still loaded: shows at once, nothing reported
    EXPECT_TRUE(host->isBannerShown());
    advance(1.f);
    EXPECT_TRUE(heard().empty());
}

// The second init call must not repeat the reports. The app list comes first, then the two ads.
TEST_F(DesktopHostTest, AfterInitTheAppsAndTheFirstAdsAreReportedOnce) {
    advance(3.f);
    EXPECT_TRUE(heard().empty());  // nothing before the game initialises the host
    bridge()->call(hm::kOnAllInit);
    bridge()->call(hm::kOnAllInit);
    advance(2.f);
    const std::vector<HostCallback> expected = {HostCallback::AppList, HostCallback::RewardVideoSuccess,
                                                HostCallback::InterstitialSuccess};
    ASSERT_EQ(sink.entries.size(), 3u);
    // Read here because heard() on the next line clears the entries.
    EXPECT_EQ(sink.entries[0].argument, "com.a.one,com.b.two");
    EXPECT_EQ(heard(), expected);
}

TEST_F(DesktopHostTest, LanguageComesFromTheLocale) {
    // The language part before the underscore decides, and an encoding or a modifier after it is
    // ignored: ru_RU.KOI8-R gives 8 and fr_FR@euro gives 9. Locales without a number of their own,
    // such as de_DE, C and POSIX, fall back to 2.
    const std::pair<const char*, int> cases[] = {
        {"zh_CN.UTF-8", 1}, {"en_GB.UTF-8", 2}, {"ar_EG", 3}, {"pt_BR.UTF-8", 4}, {"es_ES", 5},
        {"vi_VN", 6},       {"id_ID", 7},       {"ru_RU.KOI8-R", 8}, {"fr_FR@euro", 9}, {"ko_KR", 10},
        {"ja_JP.UTF-8", 11}, {"th_TH", 12},     {"C", 2},        {"POSIX", 2},      {"", 2},
        {"de_DE.UTF-8", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(DesktopHost::languageForLocale(c.first), c.second);
    }
    const char* keep = std::getenv("LANG");
    // Copied at once, because the setenv below may invalidate the pointer getenv gave.
    const std::string saved = keep ? keep : "";
    // Both outrank LANG in the POSIX order of locale variables, so a value in either would hide
    // the French one set below.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(bridge()->callForString(hm::kGetLanguage), std::optional<std::string>("9"));
    if (keep) setenv("LANG", saved.c_str(), 1); else unsetenv("LANG");
}

// The locale alone would give 9. Any number in the settings is passed on as it is, even 0 and -1,
// so neither of them means "not set".
TEST_F(DesktopHostTest, ALanguageSettingWinsOverTheLocale) {
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    for (int language : {0, -1, 11}) {
        SCOPED_TRACE(language);
        DesktopHost::Settings s;
        s.pushQuitEvent = false;
        s.language = language;
        DesktopHost chosen(nullptr, s);
        bridge()->setHost(&chosen);
        EXPECT_EQ(bridge()->callForString(hm::kGetLanguage), std::optional<std::string>(std::to_string(language)));
    }
    unsetenv("LC_ALL");
    // The hosts made in the loop are gone by now, so the bridge gets the fixture's own host back.
    bridge()->setHost(host.get());
}

TEST_F(DesktopHostTest, PicturesGoToTheFolderUnderNewNames) {
    const std::string first = bridge()->callForString(hm::kGetSDPictures).value_or("");
    // A search from the end that may only start at position 0 is a test for a prefix: folder,
    // slash and salon_ must open the path.
    ASSERT_EQ(first.rfind(pictures + "/salon_", 0), 0u) << first;
    // Creating the file makes the first name taken. The second request must then find a different
    // one, or a new picture would overwrite the last.
    std::ofstream(first) << "png";
    const std::string second = bridge()->callForString(hm::kGetSDPictures).value_or("");
    EXPECT_NE(second, first);
    bridge()->call(hm::kSavePrintScreen);
    EXPECT_EQ(host->getToast(), "Saved");
}

// With no folder in the settings the host turns to XDG_PICTURES_DIR. The folder named there does
// not exist yet, and asking for a path is enough to create it.
TEST_F(DesktopHostTest, PicturesFolderFromTheEnvironmentIsMadeWhenMissing) {
    DesktopHost::Settings s;
    s.pushQuitEvent = false;
    DesktopHost plain(nullptr, s);
    bridge()->setHost(&plain);
    const std::string dir = pictures + "/Pictures";
    setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
    const std::string path = bridge()->callForString(hm::kGetSDPictures).value_or("");
    // Cleared before the checks, so that a failing one cannot leave the variable set for later
    // tests.
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(path.rfind(dir + "/", 0), 0u) << path;
    struct stat st;
    EXPECT_EQ(stat(dir.c_str(), &st), 0);
}

TEST_F(DesktopHostTest, PolicyPagesShowTheirText) {
    const std::pair<HostMethod, const char*> pages[] = {
        {hm::kOnYinSiZhengCe, "Privacy Policy"},
        {hm::kOnYinSiZhengCeErTong, "Children's Privacy Policy"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.second);
        EXPECT_TRUE(bridge()->call(page.first));
        std::string shown;
        collectText(host->getOverlayRoot(), shown);
        // Position 0 matters: "Privacy Policy" is also the end of the children's title, so finding
        // it just anywhere would accept the wrong page.
        EXPECT_EQ(shown.find(std::string(page.second) + "\n"), 0u) << shown;  // the title first
        EXPECT_NE(shown.find("device"), std::string::npos);                  // and the body
        tapButton("close");
        EXPECT_EQ(host->getOverlay(), Overlay::None);
    }
    EXPECT_FALSE(logged("no policy text"));
}

// Requests made while the video is open are dropped and not queued: after the video closes,
// neither the policy page nor the interstitial turns up.
TEST_F(DesktopHostTest, AnAdOnTopIsNeverDroppedForAnotherOverlay) {
    bridge()->call(hm::kShowRewardVideo);
    bridge()->call(hm::kOnYinSiZhengCe);
    bridge()->call(hm::kShowInterstitial);
    EXPECT_EQ(host->getOverlay(), Overlay::RewardVideo);
    advance(3.1f);
    tapButton("close");
    step();
    EXPECT_EQ(heard(), std::vector<HostCallback>{HostCallback::RewardVideoCloseComplete});
    // A splash asked for meanwhile closes at once, so the logo page never waits for ever.
    bridge()->call(hm::kShowInterstitial);
    bridge()->call(hm::kShowSplash);
    // Only one frame runs here, so the video's reload report is not yet among those heard.
    step();
    EXPECT_EQ(heard(), std::vector<HostCallback>{HostCallback::SplashClose});
    EXPECT_EQ(host->getOverlay(), Overlay::Interstitial);
}

// The banner's close box lies under an ad's backdrop: a tap there, outside
// the ad's panel, neither closes the banner nor reaches the game.
TEST_F(DesktopHostTest, ATapUnderAnOpenAdLeavesTheBanner) {
    bridge()->call(hm::kShowBanner);
    advance(DesktopHost::kBannerLoadSeconds + 0.05f);
    // Remembered while the banner is still reachable, because buttonCenter gives nothing for it
    // once an ad lies on top.
    const auto corner = host->buttonCenter("banner_close");
    ASSERT_TRUE(corner.has_value());
    // Throws away the report of the banner loading, so that the checks below see only what the
    // taps cause.
    heard();
    bridge()->call(hm::kShowInterstitial);
    EXPECT_FALSE(host->buttonCenter("banner_close").has_value());
    EXPECT_TRUE(host->handleTouch(TouchPhase::Began, *corner));
    EXPECT_TRUE(host->handleTouch(TouchPhase::Ended, *corner));
    step();
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(host->isBannerShown());
    EXPECT_EQ(host->getOverlay(), Overlay::Interstitial);
    // Once the ad is gone the same tap closes the banner.
    tapButton("close");
    tap(*corner);
    step();
    EXPECT_EQ(heard(), std::vector<HostCallback>{HostCallback::BannerClose});
}

// The link is logged exactly as it came, shell characters included, and the parental gate opens
// over the game. An exit request still gets through while that gate is up.
TEST_F(DesktopHostTest, AppLinksAreOnlyLoggedAndExitQuits) {
    EXPECT_TRUE(bridge()->call(hm::kOnApp, "com.example.puzzle; rm -rf ~"));
    EXPECT_TRUE(logged("com.example.puzzle; rm -rf ~"));
    EXPECT_EQ(host->getOverlay(), Overlay::ParentalGate);
    EXPECT_FALSE(host->isQuitRequested());
    EXPECT_TRUE(bridge()->call(hm::kOnExit));
    EXPECT_TRUE(host->isQuitRequested());
}

// Before a store or rating page opens, a grown-up must hold the button for
// 2 s or pick the sum; a short hold, a wrong sum, cancel or back open nothing.
TEST_F(DesktopHostTest, StoreAndRatingPagesWaitForAGrownUp) {
    const std::string rating = "rating page would open";
    struct Case {
        const char* what;
        std::function<void()> act;
        bool opens;
    };
    // Taps the first button whose caption is the sum, or with false the first whose caption is
    // not. For a sum of 57 and captions 55, 57 and 60, true taps answer1 and false taps answer0.
    auto answer = [this](bool right) {
        const int sum = host->getGateSum();
        for (const char* name : {"answer0", "answer1", "answer2"})
            if ((host->buttonCaption(name) == std::to_string(sum)) == right) {
                tapButton(name);
                return;
            }
    };
    // The clock has to move between press and release, since the length of the hold is measured in
    // frame time.
    auto hold = [this](float seconds) {
        const auto at = host->buttonCenter("hold");
        ASSERT_TRUE(at.has_value());
        host->handleTouch(TouchPhase::Began, *at);
        advance(seconds);
        host->handleTouch(TouchPhase::Ended, *at);
    };
    const Case cases[] = {
        {"held 2 s", [&] { hold(DesktopHost::kGateHoldSeconds + 0.05f); }, true},
        {"held 1.5 s", [&] { hold(1.5f); }, false},
        {"the right sum", [&] { answer(true); }, true},
        {"a wrong sum", [&] { answer(false); }, false},
        {"cancel", [&] { tapButton("close"); }, false},
        {"back", [&] { host->handleKey(engine::KeyCode::Back, false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bridge()->call(hm::kOnCommon);
        ASSERT_EQ(host->getOverlay(), Overlay::ParentalGate);
        const int sum = host->getGateSum();
        EXPECT_GE(sum, 24) << "two two-digit numbers";
        // A set drops repeats, so a size of 3 proves that the captions differ. Two equal ones
        // could make a wrong answer look right.
        std::set<std::string> offered;
        for (const char* name : {"answer0", "answer1", "answer2"}) offered.insert(host->buttonCaption(name));
        EXPECT_EQ(offered.size(), 3u) << "three different answers";
        EXPECT_EQ(offered.count(std::to_string(sum)), 1u) << "one of them right";
        EXPECT_EQ(host->getToast().find(rating), std::string::npos);
        c.act();
        // The toast is the only sign that the page would have opened, so its presence must match
        // the case's opens value both ways.
        EXPECT_EQ(host->getToast().find(rating) != std::string::npos, c.opens);
        if (c.opens) EXPECT_EQ(host->getOverlay(), Overlay::None);
        if (std::string(c.what) == "a wrong sum" || std::string(c.what) == "held 1.5 s")
            EXPECT_EQ(host->getOverlay(), Overlay::ParentalGate) << "the gate stays, with its question";
        // Closes the gate where the case left it open, and does nothing where it is already gone.
        // The next case can then start with a new question.
        host->handleKey(engine::KeyCode::Back, false);
        advance(3.f);  // the toast goes
    }
    // A store page: logged only once the gate is passed.
    bridge()->call(hm::kOnApp, "com.example.kids.nails");
    EXPECT_FALSE(logged("com.example.kids.nails would open here"));
    hold(DesktopHost::kGateHoldSeconds + 0.05f);
    EXPECT_TRUE(logged("com.example.kids.nails would open here"));
    // Asked for while an ad shows: dropped, nothing opens later.
    bridge()->call(hm::kShowInterstitial);
    bridge()->call(hm::kOnCommon);
    EXPECT_EQ(host->getOverlay(), Overlay::Interstitial);
}

// A call returns true when the host knows the method, whatever it goes on to do. The made-up name
// at the end shows that the bridge can also answer false, without which the other checks would
// prove nothing.
TEST_F(DesktopHostTest, EveryHostMethodIsProvided) {
    for (const HostMethod& m : {hm::kShowBanner, hm::kHideBanner, hm::kShowInterstitial, hm::kShowRewardVideo,
                                hm::kShowSplash, hm::kOnAllInit, hm::kShowCommon, hm::kOnCommon,
                                hm::kOnYinSiZhengCe, hm::kOnYinSiZhengCeErTong, hm::kShowZfcmJiSuan,
                                hm::kSavePrintScreen, hm::kOnExit}) {
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(bridge()->call(m));
        host->handleKey(engine::KeyCode::Back, false);  // close whatever opened
    }
    for (const HostMethod& m : {hm::kGetBannerHeight, hm::kGetLanguage, hm::kGetSDPictures})
        EXPECT_TRUE(bridge()->callForString(m).has_value()) << m.name;
    EXPECT_TRUE(bridge()->call(hm::kOnApp, "x"));
    EXPECT_FALSE(bridge()->call(HostMethod{"noSuchMethod", "()V"}));
}

// Drawn for real, headless, in the three window shapes: the overlays are in
// the frame the player sees, above the game, and never in the game's own
// capture of its scene; every button sits inside the window.
TEST_F(DesktopHostTest, OverlaysDrawAboveTheSceneButOutsideIt) {
    // A tablet shape, a tall phone and a square, since the dp scale and the places of the buttons
    // follow from the window's size.
    const std::pair<int, int> windows[] = {{768, 1024}, {1080, 2400}, {1024, 1024}};
    const char* shots = std::getenv("SALON_BRIDGE_SHOTS");  // SALON_BRIDGE_SHOTS=DIR keeps the frames for a look
    for (const auto& [w, h] : windows) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        engine::RendererOptions ro;
        ro.headless = true;
        ro.width = w;
        ro.height = h;
        std::unique_ptr<engine::Renderer> renderer = engine::Renderer::create(ro);
        // Leaves before the bridge or the director points at anything local to this loop.
        if (!renderer) GTEST_SKIP() << "no renderer";
        director()->setWinSize(engine::Size(float(w), float(h)));
        DesktopHost::Settings s;
        s.pushQuitEvent = false;
        DesktopHost drawn(renderer.get(), s);
        bridge()->setHost(&drawn);
        // The drawn host wraps the real renderer, so frames go through it and get the overlays on
        // top.
        director()->setRenderer(&drawn);
        auto shot = [&](const char* name) {
            if (shots) drawn.saveFrame(std::string(shots) + "/desktop_" + name + "_" + size + ".png");
        };
        // Only the centre is checked here; the full touch area of the banner's close box is
        // measured further down.
        auto buttonInside = [&](const char* name) {
            const auto at = drawn.buttonCenter(name);
            ASSERT_TRUE(at.has_value()) << name;
            EXPECT_TRUE(engine::Rect(0, 0, float(w), float(h)).containsPoint(*at)) << name;
        };
        // The game: one green page.
        engine::Scene* scene = engine::Scene::create();
        engine::Sprite* page = engine::Sprite::createWithTexture(
            engine::Texture2D::createWithImage(engine::Image(8, 8, engine::Color4B(60, 200, 90, 255))));
        page->setPosition(w / 2.f, h / 2.f);
        // The picture is 8 by 8, so a scale of w / 8 fills the window: 96 times for a width of
        // 768. The green must reach the bottom edge, or the samples below would hit an empty
        // background.
        page->setScale(w / 8.f, h / 8.f);
        scene->addChild(page);
        director()->runWithScene(scene);

        bridge()->call(hm::kShowBanner);
        advance(1.f);
        shot("banner");
        buttonInside("banner_close");
        ASSERT_TRUE(drawn.saveFrame(pictures + "/frame.png"));
        const engine::Image frame = renderer->readPixels();
        ASSERT_FALSE(frame.empty());
        // Frames are measured in pixels and the scene in points. A frame 1536 wide for a window of
        // 768 gives 2, and every sample position is multiplied by it.
        const float px = float(frame.getWidth()) / float(w);  // pixels per point
        // The banner is 50 dp high; its close box takes touches over 48 dp, inside the window.
        const float dp = DesktopHost::pointsPerDp(float(w), float(h));
        const float bannerH = drawn.getBannerHeightPoints();
        EXPECT_NEAR(bannerH, 50.f * dp, 0.5f);
        engine::Node* closeBox = nullptr;
        // The box sits one level down, inside one of the overlay layers, so each layer is asked
        // for it.
        for (engine::Node* layer : drawn.getOverlayRoot()->getChildren())
            if (engine::Node* b = layer->getChildByName("banner_close")) closeBox = b;
        ASSERT_NE(closeBox, nullptr);
        EXPECT_GE(closeBox->getContentSize().width, 48.f * dp - 0.01f);
        EXPECT_GE(closeBox->getContentSize().height, 48.f * dp - 0.01f);
        // The position is taken as the box's lower left corner, so adding the width gives its
        // right edge. The hundredth allows for float rounding.
        EXPECT_LE(closeBox->getPositionX() + closeBox->getContentSize().width, float(w) + 0.01f);
        EXPECT_GE(closeBox->getPositionY(), -0.01f);
        // Image rows count from the top and points from the bottom, hence the subtraction. With a
        // banner of 75 points, one pixel per point and a height of 1024, the row is 1024 - 37 =
        // 987, halfway up the strip.
        const engine::Color4B strip = frame.getPixel(int(40 * px), frame.getHeight() - int(bannerH / 2 * px));
        EXPECT_GT(strip.r, 230);  // the yellow strip at the bottom
        EXPECT_GT(strip.g, 200);
        EXPECT_LT(strip.b, 190);
        const engine::Color4B above = frame.getPixel(int(40 * px), frame.getHeight() - int((bannerH + 30) * px));
        EXPECT_LT(above.r, 100);  // the game's green page above it
        EXPECT_GT(above.g, 150);
        // The game's own capture of its scene has no banner.
        const engine::Image gameOnly = renderer->captureFrame();
        EXPECT_LT(gameOnly.getPixel(int(40 * px), gameOnly.getHeight() - int(bannerH / 2 * px)).r, 100);

        bridge()->call(hm::kOnCommon);
        advance(0.1f);
        shot("gate");
        for (const char* name : {"hold", "answer0", "answer1", "answer2", "close"}) buttonInside(name);
        // Each overlay is closed before the next is asked for, because a request made while an ad
        // is open would be dropped and the wrong picture taken.
        drawn.handleKey(engine::KeyCode::Back, false);
        bridge()->call(hm::kShowRewardVideo);
        advance(1.f);
        shot("video");
        buttonInside("close");
        drawn.handleKey(engine::KeyCode::Back, false);
        bridge()->call(hm::kOnYinSiZhengCeErTong);
        advance(0.1f);
        shot("policy");
        buttonInside("close");
        drawn.handleKey(engine::KeyCode::Back, false);
        bridge()->call(hm::kShowSplash);
        // Roughly the middle of the splash's 1.5 s; the further second below sees it closed.
        advance(0.7f);
        shot("splash");
        advance(1.f);
        // The drawn host and its renderer end with this turn of the loop, so the director and the
        // bridge go back to the fixture's host first.
        director()->setRenderer(host.get());
        bridge()->setHost(host.get());
        director()->reset();
        // Cached textures were made for the renderer that is about to go, so the next window size
        // must load its own.
        engine::TextureCache::getInstance().removeAllTextures();
    }
}
