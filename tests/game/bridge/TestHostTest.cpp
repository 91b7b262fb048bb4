// The test host behind the bridge: what it records, what it answers, and how
// the bridge treats missing methods and mismatched signatures.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "BridgeFixture.h"
#include "ScratchDir.h"
#include "play/TestHost.h"

namespace hm = hostmethods;

// Runs calls through the bridge into a TestHost and checks both ends: the value the bridge returns
// and the list of calls the host kept. Each test starts with a fresh host already installed on the
// bridge, so its call list begins empty. Tests that need other settings build a second host and
// install that one instead. The later tests cover refused calls, the words that stand for
// callbacks, and the opposite direction, where a delivered callback reaches a sink after a step.
class TestHostTest : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        // The base set-up runs first, so nothing it does to the bridge can replace this host.
        bridge()->setHost(&host);
    }
    TestHost host;
};

TEST_F(TestHostTest, RecordsEveryCallInOrder) {
    EXPECT_TRUE(bridge()->call(hm::kShowSplash));
    EXPECT_TRUE(bridge()->call(hm::kOnApp, "com.example.puzzle"));
    EXPECT_TRUE(bridge()->callForString(hm::kGetBannerHeight).has_value());
    EXPECT_TRUE(bridge()->call(hm::kHideBanner));
    EXPECT_TRUE(bridge()->call(hm::kOnApp, ""));
    EXPECT_TRUE(bridge()->call(hm::kSavePrintScreen));
    const std::vector<std::string> expected = {"showSplash", "onApp:com.example.puzzle", "getBannerHeight",
                                               "hideBanner", "onApp:", "savePrintScreen"};
    EXPECT_EQ(host.getCalls(), expected);
    // Two onApp calls were made, yet the count is 1: the whole entry must match, so
    // "onApp:com.example.puzzle" does not count as "onApp:".
    EXPECT_EQ(host.countCalls("onApp:"), 1u);
}

TEST_F(TestHostTest, DefaultAnswers) {
    EXPECT_EQ(bridge()->callForString(hm::kGetBannerHeight), std::optional<std::string>("50"));
    EXPECT_EQ(bridge()->callForString(hm::kGetLanguage), std::optional<std::string>("2"));
    // No pictures folder: an empty path, which means "nowhere to save".
    EXPECT_EQ(bridge()->callForString(hm::kGetSDPictures), std::optional<std::string>(""));
}

TEST_F(TestHostTest, ConfiguredLanguageAndScriptedAnswers) {
    TestHost::Settings s;
    s.language = 11;
    TestHost configured(s);
    bridge()->setHost(&configured);
    EXPECT_EQ(bridge()->callForString(hm::kGetLanguage), std::optional<std::string>("11"));
    // A scripted answer comes back unchanged, with its leading space and unit, and hides the
    // default until it is cleared.
    configured.setAnswer("getBannerHeight", " 90px");
    EXPECT_EQ(bridge()->callForString(hm::kGetBannerHeight), std::optional<std::string>(" 90px"));
    configured.clearAnswer("getBannerHeight");
    EXPECT_EQ(bridge()->callForString(hm::kGetBannerHeight), std::optional<std::string>("50"));
}

TEST_F(TestHostTest, PicturePathsAreNewFilesUnderTheFolder) {
    const testsupport::ScratchDir scratch("salon-pictures");
    const std::string& dir = scratch.path();
    ASSERT_FALSE(dir.empty());
    TestHost::Settings s;
    s.picturesDir = dir;
    TestHost pictures(s);
    bridge()->setHost(&pictures);

    const std::string first = bridge()->callForString(hm::kGetSDPictures).value_or("");
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    ASSERT_EQ(first.rfind(dir + "/", 0), 0u) << first;
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next path is requested.
    std::ofstream(first) << "taken";  // the game wrote its picture there
    // The next one is another name; a file already in the folder is never named.
    std::ofstream(dir + "/salon_0002.png") << "someone else's";
    const std::string second = bridge()->callForString(hm::kGetSDPictures).value_or("");
    EXPECT_NE(second, first);
    EXPECT_NE(second, dir + "/salon_0002.png");
    struct stat st;
    // A non-zero result from stat shows that the host only names the file and does not create it.
    EXPECT_NE(stat(second.c_str(), &st), 0);
}

TEST_F(TestHostTest, MissingMethodsDoNothingAndAreNotRecorded) {
    host.setMissing("getBannerHeight");
    host.setMissing("onApp");
    host.setMissing("showBanner");
    // No value means the method was not found, which differs from a found method that answers with
    // an empty string.
    EXPECT_EQ(bridge()->callForString(hm::kGetBannerHeight), std::nullopt);
    EXPECT_FALSE(bridge()->call(hm::kOnApp, "x"));
    EXPECT_FALSE(bridge()->call(hm::kShowBanner));
    EXPECT_TRUE(host.getCalls().empty());
    host.setMissing("showBanner", false);
    EXPECT_TRUE(bridge()->call(hm::kShowBanner));
    // The refused showBanner call left no entry, so only the one made after restoring the method
    // is listed.
    EXPECT_EQ(host.getCalls(), std::vector<std::string>{"showBanner"});
}

TEST_F(TestHostTest, NoHostMeansNotFound) {
    bridge()->setHost(nullptr);
    EXPECT_FALSE(bridge()->call(hm::kShowBanner));
    EXPECT_FALSE(bridge()->call(hm::kOnApp, "a"));
    EXPECT_EQ(bridge()->callForString(hm::kGetLanguage), std::nullopt);
}

TEST_F(TestHostTest, SignatureMustFitTheKindOfCall) {
    struct Case {
        const char* name;
        const char* signature;
        int kind;  // 0 void, 1 string argument, 2 string result
    };
    // A well-formed signature can still be wrong for the call: "()V" suits a plain void call, but
    // not one that passes a string or expects one back.
    const Case cases[] = {
        {"showBanner", "()Ljava/lang/String;", 0},
        {"showBanner", "(I)V", 0},
        {"onApp", "()V", 1},
        {"onApp", "(Ljava/lang/String;)Ljava/lang/String;", 1},
        {"getLanguage", "()V", 2},
        {"getLanguage", "()I", 2},
        {"", "()V", 0},
        {nullptr, "()V", 0},
        {"showBanner", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " " + (c.signature ? c.signature : "(null)"));
        // Clearing here makes each case prove that it logged something itself.
        logs.clear();
        // Starts as true so that a row whose kind matches no branch fails the check below.
        bool found = true;
        if (c.kind == 0) found = bridge()->callVoid(c.name, c.signature);
        if (c.kind == 1) found = bridge()->callVoidWithString(c.name, c.signature, "arg");
        if (c.kind == 2) found = bridge()->callString(c.name, c.signature).has_value();
        EXPECT_FALSE(found);
        EXPECT_FALSE(logs.empty());
    }
    EXPECT_TRUE(host.getCalls().empty());
}

TEST_F(TestHostTest, ScriptWordsNameTheCallbacks) {
    const std::pair<const char*, HostCallback> words[] = {
        {"splash-close", HostCallback::SplashClose},
        {"banner-loaded", HostCallback::BannerSuccess},
        {"banner-closed", HostCallback::BannerClose},
        {"reward-loaded", HostCallback::RewardVideoSuccess},
        {"reward-complete", HostCallback::RewardVideoCloseComplete},
        {"reward-closed", HostCallback::RewardVideoClose},
        {"interstitial-complete", HostCallback::InterstitialCloseComplete},
        {"app-list", HostCallback::AppList},
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.first);
        EXPECT_EQ(TestHost::scriptEvent(w.first), std::optional<HostCallback>(w.second));
    }
    // Only whole words count: "splash" is just the start of "splash-close".
    EXPECT_EQ(TestHost::scriptEvent("splash"), std::nullopt);
    EXPECT_EQ(TestHost::scriptEvent(""), std::nullopt);
}

TEST_F(TestHostTest, NothingHappensUntilACallbackIsDelivered) {
    RecordingSink sink;
    bridge()->setSink(&sink);
    bridge()->call(hm::kShowSplash);
    bridge()->call(hm::kShowRewardVideo);
    bridge()->call(hm::kShowBanner);
    engine::Director::getInstance()->advance(5.f);
    EXPECT_TRUE(sink.entries.empty());
    TestHost::deliver(HostCallback::SplashClose);
    step();
    // Stops the test here if the sink is empty, before entries[0] is read.
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].callback, HostCallback::SplashClose);
}
