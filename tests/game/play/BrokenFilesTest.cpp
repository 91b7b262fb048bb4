// Broken files never trap the child: a store that stops taking writes still
// remembers the consent just given, and a dialog or page whose layout is
// empty never leaves the child on a grey veil or a dead page.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "DriverFixture.h"
#include "FileModes.h"
#include "ScratchDir.h"
#include "app/TikoApp.h"
#include "engine/storage/KeyValueStore.h"
#include "support/PingFenManager.h"

namespace fs = std::filesystem;

namespace {

class BrokenFilesTest : public DriverFixture {};

constexpr const char* kToHome = "host splash-close\nwait 3.2\n";
constexpr const char* kHomeToMap = "tap @start\nwait 4\ntap @ren#1/shenti\nwait 1\ntap @sure\nwait 3\n";

// --- The store -------------------------------------------------------------------

// The consent page's agree lands in a store that takes no writes: the consent
// still counts for the rest of the session, so the back key offers the exit
// dialog and a return to the foreground does not ask again.
TEST_F(BrokenFilesTest, ConsentGivenToAStoreThatTakesNoWritesStillCounts) {
    const struct Case {
        const char* name;
        bool beforeLaunch;  // the store is read-only from the start; else writes fail once the game runs
    } cases[] = {{"store file read-only", true}, {"another writer holds the store mid-session", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchDir data("salon-brokenstore");
        TikoApp::useIdentity();  // the store seeded here is the game's own file
        const std::string file = data.file(engine::KeyValueStore::fileName());
        {
            engine::KeyValueStore store;
            ASSERT_TRUE(store.open(data.path()));
            store.setBool("sound_flag", true);
        }
        testsupport::FileModesApply modes;
        if (c.beforeLaunch) fs::permissions(file, fs::perms::owner_read);

        GameDriver::Options o = options(false);
        o.dataDir = data.path();
        ASSERT_TRUE(driver.start(o));
        sqlite3* writer = nullptr;
        if (!c.beforeLaunch) {
            ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        ASSERT_EQ(pageClass(), "YinSiView");
        play("wait 0.5\ntap @di/agree\nwait 0.5");
        EXPECT_EQ(driver.scene(), 1);
        EXPECT_FALSE(engine::KeyValueStore::getInstance().isPersistent());

        driver.back();
        driver.step();
        EXPECT_NE(driver.find("@tuichu_view"), nullptr) << "the back key must offer the exit dialog";
        TikoApp::enterBackground();
        TikoApp::enterForeground();
        driver.step();
        EXPECT_NE(pageClass(), "YinSiView") << "the consent given must not be asked again";

        driver.stop();
        if (writer) {
            sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(writer);
        }
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
}

// --- Empty layouts ----------------------------------------------------------------

// The build's asset tree with one file made empty: every other entry is a
// link into the real tree, folder by folder down to the file.
void linkTreeWithEmptyFile(const fs::path& from, const fs::path& to, const fs::path& relative) {
    fs::create_directories(to);
    const fs::path head = *relative.begin();
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
        if (entry.path().filename() != head) fs::create_symlink(entry.path(), to / entry.path().filename());
    const fs::path rest = relative.lexically_relative(head);
    if (rest.empty() || rest == ".")
        std::ofstream(to / head).close();
    else
        linkTreeWithEmptyFile(from / head, to / head, rest);
}

TEST_F(BrokenFilesTest, AnEmptyDialogOrPageLayoutLeavesAWayOn) {
    const struct Case {
        const char* layout;
        bool consentGiven;
        std::string provoke;              // reaches the dialog or page
        std::function<void()> poke;       // then, in code (may be empty)
        std::string goOn;                 // what the child does next
        int sceneAfter;                   // where that leads
    } cases[] = {
        {"apps/tuichu_shu.csb", true, std::string(kToHome) + "back\nwait 1\n", nullptr, kHomeToMap, 4},
        {"kefu/kefu_shu.csb", true, std::string(kToHome) + "tap @kefu\nwait 1\n", nullptr, kHomeToMap, 4},
        {"pingfen_res/PingFen_node.csb", true, std::string(kToHome) + kHomeToMap,
         [] {
             for (int i = 0; i < 3; ++i) EXPECT_FALSE(PingFenManager::getInstance()->check_add_pingfen());
         },
         "wait 1\ntap @=mainbtn_set_on.png\nwait 0.5\ntap @=mainbtn_home.png\nwait 4\n", 2},
        {"xuanren.csb", true, std::string(kToHome) + "tap @start\nwait 4\n", nullptr, "tap 384 500\nwait 3\n", 4},
        {"yinsizhengce_res/yinsi_view_shu.csb", false, "wait 0.5\n", nullptr, "tap 384 500\nwait 0.2\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        testsupport::ScratchDir tree("salon-emptylayout");
        linkTreeWithEmptyFile(SALON_ASSET_TREE, tree.path(), c.layout);
        GameDriver::Options o = options(c.consentGiven);
        o.assetRoot = tree.path();
        ASSERT_TRUE(driver.start(o));
        play(c.provoke);
        if (c.poke) c.poke();
        EXPECT_EQ(driver.find("@tuichu_view"), nullptr);
        play(c.goOn);
        EXPECT_EQ(driver.scene(), c.sceneAfter) << driver.dump();
        if (c.sceneAfter == 0) {
            EXPECT_EQ(driver.host().countCalls("onExit"), 1u) << "the consent page leaves the game";
        }
        driver.stop();
    }
}

}  // namespace
