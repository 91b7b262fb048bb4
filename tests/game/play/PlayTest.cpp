// End-to-end plays through the headless driver, and the built-in demo
// through the launcher: a fresh store from consent to the map, a restart on
// the same store straight to the logo, the music switched off surviving a
// restart, and the demo's wash and care stage with all nine tools at two
// window shapes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DriverFixture.h"
#include "LauncherRun.h"
#include "ScratchDir.h"
#include "bridge/HostBridge.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSoundManager.h"
#include "engine/storage/KeyValueStore.h"
#include "pages/StepEndView.h"
#include "play/SceneDump.h"
#include "stages/wash/MaskToolView.h"
#include "stages/wash/MaskView.h"


namespace {

// Each test plays script text through the shared driver, then checks what the script left behind:
// the scene number, the page class, stored values, the host's call counts and nodes looked up by
// path. The waits inside the scripts let a page change finish before the next tap or check. A
// restart keeps the store while the page starts over, which is how the tests tell saved state from
// live state. The last test leaves the driver aside and runs the launcher with a command line,
// judging it by its exit code and the frames it writes.
class PlayTest : public DriverFixture {};

TEST_F(PlayTest, AFreshStorePlaysFromConsentToTheMap) {
    ASSERT_TRUE(driver.start(options(false)));
    EXPECT_EQ(pageClass(), "YinSiView");
    play("wait 0.5\ntap @di/agree\nwait 0.2");
    EXPECT_EQ(driver.scene(), 1);
    EXPECT_EQ(pageClass(), "LogoView");
    // The fallback passed is false, so a true here can only come from a value the tap on agree had
    // stored.
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBool("yinsi_agree", false));
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBool("isAuthority", false));
    play("wait 0.5");
    EXPECT_EQ(driver.host().countCalls("showSplash"), 1u);

    // The script plays the host's part: the logo page stays until the splash is reported closed,
    // and home is up within the 3.2 s that follow.
    play("host splash-close\nwait 3.2");
    EXPECT_EQ(driver.scene(), 2);
    EXPECT_EQ(pageClass(), "HomeView");
    EXPECT_EQ(driver.host().countCalls("onAllInit"), 1u);

    play("tap @start\nwait 4");
    EXPECT_EQ(driver.scene(), 3);
    EXPECT_EQ(pageClass(), "SelectRoleView");
    EXPECT_EQ(driver.find("@sure"), nullptr) << "confirming needs a girl first";

    play("tap @ren#2/shenti\nwait 1\ntap @sure\nwait 3");
    EXPECT_EQ(driver.scene(), 4);
    EXPECT_EQ(pageClass(), "MapView");
    for (const char* step : {"@step#1", "@step#2", "@step#3"}) EXPECT_NE(driver.find(step), nullptr) << step;
}

TEST_F(PlayTest, ARestartOnTheSameStoreGoesStraightToTheLogo) {
    ASSERT_TRUE(driver.start(options(false)));
    play("wait 0.5\ntap @di/agree\nwait 0.5");
    // Both runs share one store, so the consent given before the restart is what keeps the first
    // page from coming back.
    ASSERT_TRUE(driver.restart());
    EXPECT_EQ(driver.scene(), 1);
    EXPECT_EQ(pageClass(), "LogoView");
    EXPECT_EQ(driver.find("@di/agree"), nullptr);
}

TEST_F(PlayTest, MusicOffSurvivesARestart) {
    ASSERT_TRUE(driver.start(options(true)));
    // With options(true) the game starts past the consent page, so the script opens with the
    // splash and has no tap on agree.
    play("host splash-close\nwait 3.2\ntap @start\nwait 4\ntap @ren#1/shenti\nwait 1\ntap @sure\nwait 3");
    ASSERT_EQ(driver.scene(), 4);
    // A path starting with "=" finds a node by its picture, so the tap itself requires the button
    // to be showing its "on" picture.
    play("tap @=mainbtn_set_on.png\nwait 0.5\ntap @=mainbtn_music_on.png\nwait 0.5");
    EXPECT_FALSE(TikoSoundManager::getInstance()->getSoundFlag());
    // The fallback is true here, so only a stored false passes; a missing key would fail.
    EXPECT_FALSE(engine::KeyValueStore::getInstance().getBool("sound_flag", true));

    ASSERT_TRUE(driver.restart());
    // Read before the script goes on, so the flag has to be back by the time the restart returns,
    // not once the settings are opened.
    EXPECT_FALSE(TikoSoundManager::getInstance()->getSoundFlag());
    play("host splash-close\nwait 3.2\ntap @start\nwait 4\ntap @ren#3/shenti\nwait 1\ntap @sure\nwait 3");
    play("tap @=mainbtn_set_on.png\nwait 0.5");
    EXPECT_NE(driver.find("@=mainbtn_music_off.png"), nullptr);
    EXPECT_EQ(driver.find("@=mainbtn_music_on.png"), nullptr);
}

// Every node below root named name, in tree order.
void collect(engine::Node* root, const std::string& name, std::vector<engine::Node*>& out) {
    // The root is tested too, and out is only appended to, so two calls can gather two names into
    // one list, as the strands check does.
    if (root->getName() == name) out.push_back(root);
    for (engine::Node* c : root->getChildren()) collect(c, name, out);
}

// The demo played through the driver, stopped just before its tap on next:
// by then every tool has done its work and the stage is complete.
TEST_F(PlayTest, TheDemoWashesTheGirlWithAllNineToolsAndGoesBackToTheMap) {
    std::ifstream in(SALON_DEMO_SCRIPT);
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    // The script is cut at this tap: the part before it is played first, the stage is checked,
    // then the rest is played starting with the tap itself. An unreadable script gives an empty
    // text and stops at the assert below.
    const size_t next = script.find("tap @next_menu/next");
    ASSERT_NE(next, std::string::npos) << "the demo leaves the stage through next";

    const testsupport::ScratchDir shots{"salon-demo-driver"};
    ASSERT_FALSE(shots.path().empty());
    const struct {
        int width, height;
    } windows[] = {{768, 1024}, {1080, 2400}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        GameDriver::Options o = options(false);
        o.width = w.width;
        o.height = w.height;
        ASSERT_TRUE(driver.start(o));
        driver.runner().setOutputDir(shots.path());
        play(script.substr(0, next).c_str());

        auto* page = dynamic_cast<MaskView*>(TikoMainLayer::getInstance()->getUINode());
        ASSERT_NE(page, nullptr) << pageClass();
        MaskToolView* box = page->getToolView();
        for (bool used : box->getUsedTools()) EXPECT_TRUE(used);
        // Each comparison adds 1 or 0, so a second balloon fails the check just as a missing one
        // does.
        int balloons = 0;
        for (engine::Node* c : box->getChildren()) balloons += dynamic_cast<StepEndView*>(c) != nullptr;
        EXPECT_EQ(balloons, 1);
        EXPECT_TRUE(TikoButtonLayer::getInstance()->getNextVisible());

        engine::Node* ui = page->getUINode();
        for (const char* pest : {"shuye", "chongzi"}) {
            std::vector<engine::Node*> found;
            // An empty list passes, so a pest may be either hidden or gone from the tree.
            collect(ui, pest, found);
            for (engine::Node* n : found) EXPECT_FALSE(n->isVisible()) << pest << " " << n->getTag();
        }
        EXPECT_EQ(ui->getChildByName("faqian_3")->getOpacity(), 255);
        std::vector<engine::Node*> strands;
        collect(ui, "luanfa_chang", strands);
        collect(ui, "luanfa_duan", strands);
        // Pinning the count keeps the loop below from passing on an empty or partial list.
        ASSERT_EQ(strands.size(), 16u);
        for (engine::Node* s : strands) {
            SCOPED_TRACE(s->getName() + " " + std::to_string(s->getTag()));
            // The two kinds end differently: a cut strand stays visible with opacity 0, while a
            // combed one is switched invisible, so each needs its own check.
            if (s->getName() == "luanfa_chang") EXPECT_EQ(s->getOpacity(), 0) << "cut";
            else EXPECT_FALSE(s->isVisible()) << "combed away";
        }

        play(script.substr(next).c_str());
        EXPECT_EQ(driver.scene(), 4);
        EXPECT_EQ(pageClass(), "MapView");
        driver.stop();
    }
}

TEST_F(PlayTest, TheBuiltInDemoPlaysHeadless) {
    const testsupport::ScratchDir scratch{"salon-demo-test"};
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path out = scratch.path();
    std::string output;
    // The quotes keep a path with spaces as one argument, and SALON_DEMO_SCRIPT must be a string
    // literal to join its neighbours. The window has the 3:4 shape of 768x1024 at half the width
    // and height, so a quarter of the pixels.
    const int code = launcher_run::run("--headless --size 384x512 --data '" + (out / "data").string() + "' --shots '" +
                                           (out / "frames").string() + "' --script '" SALON_DEMO_SCRIPT "'",
                                       output);
    EXPECT_EQ(code, 0) << output;
    for (const char* frame : {"07-map.png", "18-complete.png", "20-map.png"})
        EXPECT_TRUE(std::filesystem::exists(out / "frames" / frame)) << frame << "\n" << output;
}


}  // namespace
