// A host that misbehaves, played against the real launcher (build/salon with
// the scripted host): callbacks 10 s late, twice or three times, in an order
// no good host sends them, from threads of their own while a page changes,
// and banner heights that are no height. Each row says what the child sees:
// no padlock opened twice or without its video, no second page change, every
// callback handed to the game on its main thread, no crash, and a touch
// afterwards that still does what it should. (A host whose methods throw is
// played by the JVM tests, ThrowingHostJvmTest, where the host is Java.)
//
// The rows play at 96 x 128 points: the same node paths and offsets as at any
// size, at a sliver of the software renderer's cost.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "LauncherRun.h"
#include "PlayDump.h"
#include "ScratchDir.h"

using playdump::Dump;

namespace {

// From a fresh store: the consent page, agreed, then the logo.
const std::string kLogo = "wait 0.6\ntap @di/agree\nwait 0.4\n";
const std::string kHome = kLogo + "host splash-close\nwait 3.2\n";
const std::string kMap = kHome + "tap @start\nwait 4\ntap @ren#2/shenti\nwait 1\ntap @sure\nwait 3\n";
// Level play's list, scrolled down (in window points of 96 x 128) to the last
// four levels, which are padlocked.
const std::string kLevels =
    kMap + "tap @step#2\nwait 4.4\ntap @level\nwait 2\ndrag 48 15 48 115 0.4\nwait 1\ndrag 48 15 48 115 0.4\nwait 1\n";
const std::string kWash = kMap + "tap @step#1\nwait 4\n";
// A video ready, a tap on level 9's padlock: the waiting overlay, the video asked for.
const std::string kAskForLevel9 = "host reward-loaded\nwait 0.1\ntap @yangshi#9\nwait 0.5\n";
// The settings, then home: a touch on the button layer that leads back to the home page.
const std::string kSettingsHome = "tap @=mainbtn_set_on.png\nwait 0.5\ntap @=mainbtn_home.png\nwait 4\n";

// --- What the dumps show ------------------------------------------------------------

bool padlocked(const Dump& d, int level) {
    const Dump::Node* card = d.findNode([level](const Dump::Node& n) {
        return std::string(n["name"].GetString()) == "yangshi" && n["tag"].GetInt() == level;
    });
    return card && Dump::hasChildOfClass(*card, "LockView");
}
size_t overlays(const Dump& d) { return d.countNamed("video_loading"); }
size_t starBursts(const Dump& d) { return d.countNamed("xiaoxing.plist"); }
const Dump::Node* mainLayer(const Dump& d) {
    return d.findNode([](const Dump::Node& n) { return std::string(n["class"].GetString()) == "TikoMainLayer"; });
}
// The pages standing in the main layer: one, unless a change went wrong.
size_t pages(const Dump& d) {
    const Dump::Node* layer = mainLayer(d);
    return layer && layer->HasMember("children") ? (*layer)["children"].Size() : 0;
}
float mainLayerY(const Dump& d) {
    const Dump::Node* layer = mainLayer(d);
    return layer ? (*layer)["box"][1].GetFloat() : -1.f;
}

// --- The table -----------------------------------------------------------------------

class Dumps {
public:
    explicit Dumps(std::string dir) : dir_(std::move(dir)) {}
    // The dump the script wrote under that name; a failure when there is none.
    const Dump& operator[](const std::string& name) {
        auto found = loaded_.find(name);
        if (found != loaded_.end()) return found->second;
        Dump& d = loaded_[name];
        EXPECT_TRUE(d.load(dir_ + "/" + name + ".json")) << "no dump " << name;
        return d;
    }

private:
    std::string dir_;
    std::map<std::string, Dump> loaded_;
};

struct Row {
    const char* misbehaviour;
    std::string script;
    std::function<void(Dumps&)> expect;
};

// Callbacks from threads of their own, spread over the page change's cover.
std::string fromThreads() {
    const char* events[] = {"banner-loaded", "app-list \"com.a,,com.b,\xff\xfe,\"", "reward-loaded", "banner-closed",
                            "splash-close", "interstitial-loaded", "reward-closed", "interstitial-complete",
                            "reward-complete", "app-list \"\""};
    std::string s;
    for (int round = 0; round < 3; ++round) {
        for (const char* e : events) s += std::string("host ") + e + " from-thread\n";
        s += "wait 0.3\n";
    }
    return s;
}
constexpr size_t kThreadedCallbacks = 30;

const Row kRows[] = {
    {"splash-close 10 s late", kLogo + "host splash-close after 10\nwait 9.5\ndump waiting\nwait 4.5\ndump home\n"
                                        "tap @start\nwait 4\ndump end\n",
     [](Dumps& d) {
         EXPECT_EQ(d["waiting"].scene(), 1) << "the logo waits for the splash";
         EXPECT_EQ(d["home"].scene(), 2);
         EXPECT_EQ(d["home"].countCalls("onAllInit"), 1u);
         EXPECT_EQ(d["end"].scene(), 3) << "the logo's own time-out came and did nothing";
         EXPECT_EQ(d["end"].countCalls("onAllInit"), 1u);
     }},
    {"reward-complete 10 s late", kLevels + kAskForLevel9 + "host reward-complete after 10\nwait 9.5\ndump waiting\n"
                                                            "wait 1\ndump open\ntap @yangshi#9\nwait 1\ndump end\n",
     [](Dumps& d) {
         EXPECT_EQ(overlays(d["waiting"]), 1u) << "the child waits under the overlay";
         EXPECT_TRUE(padlocked(d["waiting"], 9));
         EXPECT_EQ(overlays(d["open"]), 0u);
         EXPECT_FALSE(padlocked(d["open"], 9));
         EXPECT_TRUE(padlocked(d["open"], 10));
         EXPECT_EQ(starBursts(d["open"]), 1u);
         EXPECT_EQ(d["end"].countClass("MakeHairLevelView"), 0u) << "the opened level is picked and the list leaves";
     }},
    {"splash-close three times", kLogo + "host splash-close\nhost splash-close\nwait 0.3\nhost splash-close\nwait 3.2\n"
                                         "dump home\ntap @start\nwait 4\ndump end\n",
     [](Dumps& d) {
         EXPECT_EQ(d["home"].countCallbacks("onSplashClose"), 3u);
         EXPECT_EQ(d["home"].scene(), 2);
         EXPECT_EQ(d["home"].countCalls("hideBanner"), 2u) << "one page change to the logo, one to home";
         EXPECT_EQ(d["home"].countCalls("onAllInit"), 1u);
         EXPECT_EQ(pages(d["home"]), 1u);
         EXPECT_EQ(d["end"].scene(), 3);
     }},
    {"completions with no video asked for, then three for one video",
     kLevels + "host reward-complete\nhost interstitial-complete\nhost reward-closed\nwait 1\ndump nothing\n" +
         kAskForLevel9 + "host reward-complete\nhost reward-complete\nwait 0.1\nhost reward-complete\nwait 1\n"
                         "dump open\ntap @yangshi#10\nwait 0.5\ndump locked\ntap @yangshi#9\nwait 1\ndump end\n",
     [](Dumps& d) {
         for (int level : {9, 10, 11, 12}) EXPECT_TRUE(padlocked(d["nothing"], level)) << level;
         EXPECT_EQ(starBursts(d["nothing"]), 0u);
         EXPECT_EQ(overlays(d["nothing"]), 0u);
         EXPECT_FALSE(padlocked(d["open"], 9)) << "a video asked for afterwards still opens its lock";
         for (int level : {10, 11, 12}) EXPECT_TRUE(padlocked(d["open"], level)) << level;
         EXPECT_EQ(starBursts(d["open"]), 1u) << "one lock opens once";
         EXPECT_TRUE(padlocked(d["locked"], 10)) << "no video is ready for level 10";
         EXPECT_EQ(d["locked"].countCalls("showRewardVideo"), 1u);
         EXPECT_EQ(overlays(d["locked"]), 0u);
         EXPECT_EQ(d["end"].countClass("MakeHairLevelView"), 0u) << "the opened level is picked and the list leaves";
     }},
    {"the next video ready at once, and a quick tap on another padlock",
     kLevels + kAskForLevel9 + "host reward-complete\nhost reward-loaded\nwait 0.1\ntap @yangshi#10\nwait 0.5\n"
                               "dump first\nhost reward-complete\nwait 1\ndump end\n",
     [](Dumps& d) {
         EXPECT_FALSE(padlocked(d["first"], 9)) << "level 9's video opens level 9";
         EXPECT_TRUE(padlocked(d["first"], 10)) << "level 10 waits for its own video";
         EXPECT_EQ(overlays(d["first"]), 1u);
         EXPECT_EQ(d["first"].countCalls("showRewardVideo"), 2u);
         EXPECT_FALSE(padlocked(d["end"], 10));
         EXPECT_TRUE(padlocked(d["end"], 11));
         EXPECT_EQ(overlays(d["end"]), 0u);
     }},
    {"splash-close and banner callbacks before there is a logo, and a splash-close after the logo's own time-out",
     "wait 0.3\nhost splash-close\nhost banner-closed\nhost banner-loaded\nwait 0.3\ndump consent\n"
     "tap @di/agree\nwait 0.4\ndump logo\nwait 19\ndump home0\nhost splash-close\nwait 1\ndump home\n"
     "tap @start\nwait 4\ndump end\n",
     [](Dumps& d) {
         EXPECT_EQ(d["consent"].scene(), 0);
         EXPECT_EQ(d["consent"].countClass("YinSiView"), 1u);
         EXPECT_EQ(d["logo"].scene(), 1);
         EXPECT_EQ(d["home0"].scene(), 2) << "the logo's own time-out leads home";
         EXPECT_EQ(d["home0"].countCalls("onAllInit"), 1u);
         EXPECT_EQ(d["home"].countCalls("hideBanner"), d["home0"].countCalls("hideBanner")) << "no second page change";
         EXPECT_EQ(pages(d["home"]), 1u);
         EXPECT_EQ(d["end"].scene(), 3);
     }},
    {"splash-close from five threads at once",
     kLogo + "host splash-close from-thread\nhost splash-close from-thread\nhost splash-close from-thread\n"
             "host splash-close from-thread\nhost splash-close from-thread\nwait 3.2\ndump home\n"
             "tap @start\nwait 4\ndump end\n",
     [](Dumps& d) {
         EXPECT_EQ(d["home"].countCallbacks("onSplashClose"), 5u);
         EXPECT_EQ(d["home"].callbacksOffTheMainThread(), 0u);
         EXPECT_EQ(d["home"].countCalls("hideBanner"), 2u) << "one page change to home";
         EXPECT_EQ(pages(d["home"]), 1u);
         EXPECT_EQ(d["end"].scene(), 3);
     }},
    {"every kind of callback from threads while the page changes",
     kHome + "tap @start\nwait 0.1\n" + fromThreads() + "wait 3\ndump role\n"
             "tap @ren#2/shenti\nwait 1\ntap @sure\nwait 3\ndump end\n",
     [](Dumps& d) {
         EXPECT_EQ(d["role"].callbacks(), 1 + kThreadedCallbacks) << "the first splash-close and every threaded one";
         EXPECT_EQ(d["role"].callbacksOffTheMainThread(), 0u);
         EXPECT_EQ(d["role"].scene(), 3);
         EXPECT_EQ(pages(d["role"]), 1u);
         EXPECT_EQ(d["role"].countCalls("onAllInit"), 1u);
         EXPECT_EQ(d["role"].countCalls("showRewardVideo"), 0u);
         EXPECT_EQ(d["end"].scene(), 4) << "the girl is chosen and the map comes";
     }},
};

// A banner height that is no height: the page stands where it would without
// a banner, just above the strip's band, and the buttons still work.
struct BannerRow {
    const char* answer;
    bool logged;
};
const BannerRow kBannerRows[] = {{"-5", true}, {"99999999999", true}, {"", false}};
const std::string kBannerScript = kWash + "host banner-loaded\nwait 0.5\ndump wash\n" + kSettingsHome + "dump end\n";

class HostChaosTest : public ::testing::Test {
protected:
    // Plays the script from a fresh store; "dump NAME" writes NAME.json, read
    // back through the result until the next play.
    Dumps& play(const std::string& script, const std::string& options, std::string& output) {
        scratch_ = std::make_unique<testsupport::ScratchDir>("salon-chaos");
        std::string text;
        for (size_t at = 0; at < script.size();) {
            const size_t end = script.find('\n', at);
            std::string line = script.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (line.rfind("dump ", 0) == 0) line += ".json";
            text += line + "\n";
            at = end == std::string::npos ? script.size() : end + 1;
        }
        const std::string file = scratch_->write("script.txt", text);
        const std::string out = scratch_->file("out");
        const int status = launcher_run::run("--headless --size 96x128 --data '" + scratch_->file("data") +
                                                 "' --shots '" + out + "' --script '" + file + "' " + options,
                                             output, 0, launcher_run::kOneRenderThread);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
        EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
        dumps_ = std::make_unique<Dumps>(out);
        return *dumps_;
    }

    std::unique_ptr<testsupport::ScratchDir> scratch_;
    std::unique_ptr<Dumps> dumps_;
};

TEST_F(HostChaosTest, AMisbehavingHostNeverTrapsTheChild) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.misbehaviour);
        std::string output;
        row.expect(play(row.script, "", output));
    }
}

TEST_F(HostChaosTest, ABannerHeightThatIsNoHeightLeavesThePageInPlace) {
    for (const BannerRow& row : kBannerRows) {
        SCOPED_TRACE(std::string("getBannerHeight answers \"") + row.answer + "\"");
        std::string output;
        Dumps& d = play(kBannerScript, std::string("--banner-height '") + row.answer + "'", output);
        EXPECT_EQ(d["wash"].scene(), 5);
        EXPECT_FLOAT_EQ(mainLayerY(d["wash"]), 15.f) << "the page stands on the band, as with no banner";
        EXPECT_EQ(d["end"].scene(), 2) << "the buttons still lead home";
        const std::string line = std::string("getBannerHeight: the host answered \"") + row.answer + "\"";
        EXPECT_EQ(output.find(line) != std::string::npos, row.logged) << output;
    }
}

}  // namespace
