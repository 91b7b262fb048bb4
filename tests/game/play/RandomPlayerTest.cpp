// The random player of the soak runs: a seed plays the same lines every
// time, and the lines it wrote replay the run exactly on a fresh store; and
// its way back reaches the map from every page and pop-up a child can leave
// on screen, within the 30 s that a run may take for it.
#include <sstream>

#include "DriverFixture.h"
#include "play/RandomPlayer.h"

namespace {

// Lets a seeded random player loose on the game and compares runs as text: the script lines the
// player recorded and the driver's dump of the end state. One test checks that a seed repeats
// itself and that its recorded lines, played without the player, end in the same state. The other
// brings the game to a given page by script and asks the player only for its way back to the map.
// Each run starts the driver afresh with options(false), so it begins at the consent page and owes
// nothing to the run before.
class RandomPlayerTest : public DriverFixture {
protected:
    // A random play of seconds from a first launch; the script it played.
    std::string playRandomly(uint32_t seed, double seconds, RandomPlayer::Result* result = nullptr) {
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(driver.start(options(false)));
        std::ostringstream record;
        RandomPlayer::Options o;
        o.seed = seed;
        o.seconds = seconds;
        // For a play of 20 s this asks for a way back every 10 s, hence the two or more that the
        // seed test expects.
        o.wayBackEvery = seconds / 2.0;
        RandomPlayer player(driver.runner(), o, &record);
        const RandomPlayer::Result r = player.play();
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_FALSE(r.stuck) << r.stuckPage;
        if (result) *result = r;
        return record.str();
    }
};

TEST_F(RandomPlayerTest, ASeedPlaysTheSameLinesAndItsScriptReplaysTheRun) {
    RandomPlayer::Result result;
    const std::string script = playRandomly(7, 20.0, &result);
    // Taken now because the next random play starts the driver again and replaces this end state.
    const std::string end = driver.dump();
    EXPECT_GE(result.waysBack, 2) << "halfway and at the end";
    EXPECT_GE(result.seconds, 20.0);
    EXPECT_EQ(playRandomly(7, 20.0), script);
    // Another seed has to give other lines, or the match above would also hold for a player that
    // ignored its seed.
    EXPECT_NE(playRandomly(8, 20.0), script);

    ASSERT_TRUE(driver.start(options(false)));
    play(script);
    EXPECT_EQ(driver.dump(), end) << "the replay ends where the run ended: time, page, store, host calls, tree";
}

TEST_F(RandomPlayerTest, TheWayBackReachesTheMapFromEveryPage) {
    // The prefixes build on each other, and their waits add up to 3.8 s to home, 11.8 s to the map
    // and 16.2 s to the salon.
    const std::string toHome = "tap @di/agree\nwait 0.4\nhost splash-close\nwait 3.4\n";
    const std::string toMap = toHome + "tap @start\nwait 4\ntap @ren#2/shenti\nwait 1\ntap @sure\nwait 3\n";
    const std::string toSalon = toMap + "tap @step#2\nwait 4.4\n";
    struct Case {
        const char* page;
        std::string script;
        const char* shown = nullptr;  // a node that must be on screen before the way back
    };
    // Some rows stop midway on purpose: the cover row waits 2 s after start where the way to the
    // map waits 4, and the wash row presses and moves without letting go, so the way back begins
    // with a finger still down.
    const Case cases[] = {
        {"consent", "wait 0.6"},
        {"logo, no splash-close ever", "tap @di/agree\nwait 0.4"},
        {"home", toHome},
        {"home, support dialog", toHome + "tap @kefu_shu_btn/kefu\nwait 1", "kefu_shu/close"},
        {"home, exit dialog", toHome + "back\nwait 1", "tuichu_view/close"},
        {"home, app page", toHome + "tap @moregames/moregames\nwait 1.5", "app_view/close"},
        {"home, the cover to the role choice", toHome + "tap @start\nwait 2"},
        {"role chosen", toHome + "tap @start\nwait 4\ntap @ren#2/shenti\nwait 1"},
        {"map, exit dialog", toMap + "back\nwait 1", "tuichu_view/close"},
        {"wash, a tool held", toMap + "tap @step#1\nwait 4\ndown @niezi\nmove @niezi +0,40\nmove @niezi +0,100\nwait 1"},
        {"salon mode choice", toSalon},
        {"level list", toSalon + "tap @level\nwait 2", "yangshi#1"},
        {"level play", toSalon + "tap @level\nwait 2\ntap @icon1/yangshi#1\nwait 3.6", "jiandao"},
        {"level result", toSalon + "tap @level\nwait 2\ntap @icon1/yangshi#1\nwait 3.6\ntap @sure\nwait 0.7\n"
                                   "drag @dingxingji @dingxingji +0,300 0.5\nwait 2.6",
         "again"},
        {"salon, colour list",
         toSalon + "tap @free\nwait 3.5\ndrag @=2/tool_bg.png +250,0 @=2/tool_bg.png -250,0 0.3\nwait 0.6\n"
                   "tap @ranseji\nwait 0.7"},
        {"salon, waiting for a video", toSalon + "tap @free\nwait 3.5\nhost reward-loaded\nwait 0.1\n"
                                                  "drag @=2/tool_bg.png +250,0 @=2/tool_bg.png -250,0 0.3\nwait 0.6\n"
                                                  "drag @=2/tool_bg.png +250,0 @=2/tool_bg.png -250,0 0.3\nwait 0.6\n"
                                                  "tap @erhuan\nwait 0.7\ntap @=2/2/erhuan_ui3.png\nwait 0.6",
         "video_loading"},
        {"show, the guess-you-like strip", toMap + "tap @step#3\nwait 4", "btn_close"},
        {"show, saving", toMap + "tap @step#3\nwait 4\ntap @btn_close\nwait 0.8\ntap @save\nwait 1.5", "photo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(driver.start(options(false)));
        play(c.script);
        // Keeps a row from passing because its pop-up never opened; rows without a node rely on
        // their script alone.
        if (c.shown) {
            ASSERT_NE(driver.find(c.shown), nullptr) << c.shown;
        }
        // The way back must have something to do. The row with the exit dialog over the map shows
        // that being on the map page is not enough to count as ready.
        ASSERT_FALSE(RandomPlayer::mapReady());
        std::ostringstream lines;
        RandomPlayer player(driver.runner(), RandomPlayer::Options(), &lines);
        double took = 0.0;
        EXPECT_TRUE(player.wayBack(&took)) << RandomPlayer::describePage() << "\n" << lines.str();
        EXPECT_LE(took, RandomPlayer::kWayBackLimit);
        // Checked apart from the return value, so a way back that merely claims success fails.
        EXPECT_TRUE(RandomPlayer::mapReady());
    }
}

}  // namespace
