// End-to-end plays through the headless driver, and the built-in demo
// through the launcher: a fresh store from consent to the map, a restart on
// the same store straight to the logo, and the music switched off surviving
// a restart. They need every page up to the map; until those are part of
// the game the plays are compiled out and report why.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "DriverFixture.h"
#include "bridge/HostBridge.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSoundManager.h"
#include "engine/storage/KeyValueStore.h"
#include "play/SceneDump.h"

#if __has_include("privacy/YinSiView.h") && __has_include("core/LogoView.h") &&                                   \
                                                          __has_include("core/HomeView.h") &&                     \
                                                                        __has_include("core/SelectRoleView.h") && \
                                                                                      __has_include("core/MapView.h")
// Plays the game through short scripts of taps, waits and host events, then checks where it ended
// up. A test starts the driver, runs scripts through play, and reads back the scene number, page
// class, host calls and key-value store. Two tests also restart the driver to see what the first
// run left in the store. The last play starts the launcher as a child process and judges its exit
// code and a saved frame. This macro selects the plays over a single skipped test.
#define HAVE_PAGES_TO_THE_MAP 1
#endif

namespace {

class PlayTest : public DriverFixture {
protected:
    // Gives an empty string when no page is set, so a comparison fails with a readable message
    // instead of using a null node.
    std::string pageClass() const {
        engine::Node* page = TikoMainLayer::getInstance()->getUINode();
        return page ? SceneDump::className(page) : std::string();
    }
    // A failed script puts the driver's dump in the message. ASSERT_TRUE returns from play alone,
    // so the calling test goes on to its next check.
    void play(const char* script) {
        std::string error;
        ASSERT_TRUE(driver.run(script, &error)) << error << "\n" << driver.dump();
    }
};

#ifdef HAVE_PAGES_TO_THE_MAP

TEST_F(PlayTest, AFreshStorePlaysFromConsentToTheMap) {
    ASSERT_TRUE(driver.start(options(false)));
    EXPECT_EQ(pageClass(), "YinSiView");
    play("wait 0.5\ntap @di/agree\nwait 0.2");
    EXPECT_EQ(driver.scene(), 1);
    EXPECT_EQ(pageClass(), "LogoView");
    // With false as the default, a key that was never written fails here too.
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBool("yinsi_agree", false));
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBool("isAuthority", false));
    play("wait 0.5");
    EXPECT_EQ(driver.host().countCalls("showSplash"), 1u);

    play("host splash-close\nwait 3.2");
    EXPECT_EQ(driver.scene(), 2);
    EXPECT_EQ(pageClass(), "HomeView");
    EXPECT_EQ(driver.host().countCalls("onAllInit"), 1u);

    play("tap @start\nwait 4");
    EXPECT_EQ(driver.scene(), 3);
    EXPECT_EQ(pageClass(), "SelectRoleView");
    EXPECT_EQ(driver.find("@sure"), nullptr) << "confirming needs a girl first";

    // The wait after the choice gives @sure time to appear, since the check above finds no such
    // node before it.
    play("tap @ren#2/shenti\nwait 1\ntap @sure\nwait 3");
    EXPECT_EQ(driver.scene(), 4);
    EXPECT_EQ(pageClass(), "MapView");
    for (const char* step : {"@step#1", "@step#2", "@step#3"}) EXPECT_NE(driver.find(step), nullptr) << step;
}

TEST_F(PlayTest, ARestartOnTheSameStoreGoesStraightToTheLogo) {
    ASSERT_TRUE(driver.start(options(false)));
    play("wait 0.5\ntap @di/agree\nwait 0.5");
    // The first start had no consent given, so reaching the logo now depends on what that run
    // stored.
    ASSERT_TRUE(driver.restart());
    EXPECT_EQ(driver.scene(), 1);
    EXPECT_EQ(pageClass(), "LogoView");
    EXPECT_EQ(driver.find("@di/agree"), nullptr);
}

TEST_F(PlayTest, MusicOffSurvivesARestart) {
    ASSERT_TRUE(driver.start(options(true)));
    play("host splash-close\nwait 3.2\ntap @start\nwait 4\ntap @ren#1/shenti\nwait 1\ntap @sure\nwait 3");
    ASSERT_EQ(driver.scene(), 4);
    play("tap @=mainbtn_set_on.png\nwait 0.5\ntap @=mainbtn_music_on.png\nwait 0.5");
    EXPECT_FALSE(TikoSoundManager::getInstance()->getSoundFlag());
    EXPECT_FALSE(engine::KeyValueStore::getInstance().getBool("sound_flag", true));

    ASSERT_TRUE(driver.restart());
    // Read before the next script runs, so the off state comes from the restart and not from a
    // tap.
    EXPECT_FALSE(TikoSoundManager::getInstance()->getSoundFlag());
    play("host splash-close\nwait 3.2\ntap @start\nwait 4\ntap @ren#3/shenti\nwait 1\ntap @sure\nwait 3");
    play("tap @=mainbtn_set_on.png\nwait 0.5");
    EXPECT_NE(driver.find("@=mainbtn_music_off.png"), nullptr);
    EXPECT_EQ(driver.find("@=mainbtn_music_on.png"), nullptr);
}

TEST_F(PlayTest, TheBuiltInDemoPlaysHeadless) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "salon-demo-test";
    std::error_code ignored;
    // Clears the frames of an earlier run, or an old 07-map.png could satisfy the check below. The
    // error_code overload reports a failure without throwing.
    std::filesystem::remove_all(out, ignored);
    const std::string command = "SDL_AUDIODRIVER=dummy '" + std::string(SALON_LAUNCHER) +
                                "' --headless --size 384x512 --data '" + (out / "data").string() + "' --shots '" +
                                (out / "frames").string() + "' --script '" SALON_DEMO_SCRIPT "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // The loop above reads to the end of the output first, so the child is not cut off while it is
    // still writing.
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_TRUE(std::filesystem::exists(out / "frames" / "07-map.png")) << output;
    std::filesystem::remove_all(out, ignored);
}

#else

TEST_F(PlayTest, WaitsForThePagesUpToTheMap) {
    GTEST_SKIP() << "the consent, logo, home, role and map pages are not all part of the game yet";
}

#endif

}  // namespace
