// Broken files never trap the child: a store that stops taking writes still
// remembers the consent just given, a dialog or page whose layout is empty
// never leaves the child on a grey veil or a dead page, and in an asset tree
// with pieces cut short or turned to junk every page is played through the
// launcher and left, each damaged piece named in the log and nothing worse.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "DriverFixture.h"
#include "FileModes.h"
#include "LauncherRun.h"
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

// The build's asset tree with some files replaced: every other entry is a
// link into the real tree, folder by folder down to each replaced file.
// replaced: relative path -> the bytes it holds instead.
void linkTreeWith(const fs::path& from, const fs::path& to, const std::map<fs::path, std::string>& replaced) {
    fs::create_directories(to);
    std::map<fs::path, std::map<fs::path, std::string>> below;  // first element -> the rest under it
    for (const auto& [relative, bytes] : replaced) {
        const fs::path head = *relative.begin();
        below[head][relative.lexically_relative(head)] = bytes;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
        if (!below.count(entry.path().filename())) fs::create_symlink(entry.path(), to / entry.path().filename());
    for (const auto& [head, rest] : below) {
        if (rest.size() == 1 && (rest.begin()->first.empty() || rest.begin()->first == "."))
            std::ofstream(to / head, std::ios::binary) << rest.begin()->second;
        else
            linkTreeWith(from / head, to / head, rest);
    }
}

void linkTreeWithEmptyFile(const fs::path& from, const fs::path& to, const fs::path& relative) {
    linkTreeWith(from, to, {{relative, std::string()}});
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

// --- A damaged asset tree, played through the launcher --------------------------

// A file of the tree cut to its first half, or its bytes replaced by the same
// number of random ones.
enum class Damage { CutShort, Junk };

std::string damaged(const fs::path& file, Damage damage) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (damage == Damage::CutShort) return bytes.substr(0, bytes.size() / 2);
    std::mt19937 random(7);
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// One stretch of the walk: the page it plays on (its scene, checked by a
// dump on arrival) and what the child does there, ending with leaving it.
struct Step {
    const char* page;
    int scene;
    std::string lines;
    int leadsTo;  // the scene the lines end on; kGameLeft: the game asked the host to close it
};
constexpr int kGameLeft = -1;

// The walk at its best: every page, a touch of play on each, and out.
const Step kConsent{"consent", 0, "wait 0.6\ntap @di/agree\nwait 0.4\n", 1};
const Step kLogo{"logo", 1, "host splash-close\nwait 3.2\n", 2};
const Step kHome{"home", 2, "tap @start\nwait 4\n", 3};
const Step kRole{"role choice", 3, "tap @ren#2/shenti\nwait 1\ntap @sure\nwait 3\n", 4};
const Step kMapToWash{"map", 4, "tap @step#1\nwait 4\n", 5};
const Step kWash{"wash", 5,
                 "down @niezi\nmove @niezi +0,40\nmove @niezi +0,100\nwait 0.6\nmove @shuye#1 +135,-135\nwait 0.4\n"
                 "up @shuye#1 +135,-135\nwait 0.5\n"
                 "down @pentou1\nmove @pentou1 +0,40\nmove @pentou1 +0,100\nwait 0.6\n"
                 "move @faqian_2 -12,-80 @faqian_2 +188,-80 0.6\nup @faqian_2 +188,-80\nwait 0.5\n"
                 "tap @main_menu/map\nwait 4\n", 4};
const Step kMapToSalon{"map", 4, "tap @step#2\nwait 4.4\n", 6};
// Confirm, the hair spray let go anywhere, Next to the show page.
const std::string kSprayThenNext =
    "tap @sure\nwait 0.7\ndrag @dingxingji @dingxingji +0,300 0.5\nwait 0.7\ntap @next_menu/next\nwait 3\n";
const Step kSalon{"salon", 6,
                  "tap @free\nwait 3.5\n"
                  "down @jiandao\nmove @jiandao +0,40\nmove @jiandao +0,100\nwait 0.6\n"
                  "move @hit/chang_hit#1 +140,-138\nup @hit/chang_hit#1 +140,-138\nwait 1.2\n" +
                      kSprayThenNext,
                  7};
const Step kShow{"show", 7,
                 "tap @btn_close\nwait 0.8\ntap @lihua\nwait 0.6\ntap @save\nwait 0.6\ntap @photo\nwait 0.6\n"
                 "tap @close\nwait 0.6\ntap @main_menu/map\nwait 4\n", 4};
const Step kLevelList{"level list", 6,
                      "tap @level\nwait 3\ntap @yangshi#1\nwait 1\n"
                      "host interstitial-loaded\nhost interstitial-complete\nwait 3\n", 6};
const Step kLevelPlay{"level play", 6, "tap @sure\nwait 0.7\ndrag @dingxingji @dingxingji +0,300 0.5\nwait 2.6\n", 6};
const Step kLevelResult{"level result", 6, "tap @ui/next\nwait 3\n", 7};
const Step kShowEnd{"show", 7, "", 7};
const Step kMapEnd{"map", 4, "", 4};

// The same pages with a layout gone: what is left to touch.
const Step kHomeNoLayout{"home", 2, "tap 48 64\nwait 4\n", 3};         // a tap anywhere starts
const Step kRoleNoLayout{"role choice", 3, "tap 48 64\nwait 3\n", 4};  // a tap anywhere goes on with girl 1
const Step kRoleOtherGirl{"role choice", 3, "tap @ren#1/shenti\nwait 1\ntap @sure\nwait 3\n", 4};
const Step kMapNoLayout{"map", 4, "tap @=mainbtn_set_on.png\nwait 0.5\ntap @=mainbtn_home.png\nwait 4\n", 2};
const Step kWashNoShelf{"wash", 5, "tap @main_menu/map\nwait 4\n", 4};
const Step kSalonNoShelf{"salon", 6, "tap @free\nwait 3.5\n" + kSprayThenNext, 7};
// Neither the tool shelf nor the spray: the confirm brings Next at once.
const Step kSalonNoShelves{"salon", 6, "tap @free\nwait 3.5\ntap @sure\nwait 1.2\ntap @next_menu/next\nwait 3\n", 7};
// No mode choice: a tap anywhere plays free; no girl either: nothing to style, the map button leaves.
const Step kSalonNoModeChoice{"salon", 6, "tap 48 64\nwait 3.5\n" + kSprayThenNext, 7};
const Step kSalonNoGirl{"salon", 6, "tap 48 64\nwait 3.5\ntap @main_menu/map\nwait 4\n", 4};
const Step kShowNoPopup{"show", 7, "tap @btn_close\nwait 0.8\ntap @save\nwait 0.6\ntap @main_menu/map\nwait 4\n", 4};
const Step kShowNoLayout{"show", 7, "tap @btn_close\nwait 0.8\ntap @main_menu/map\nwait 4\n", 4};
const Step kLevelListNoCards{"level list", 6, "tap @level\nwait 3\ntap @main_menu/map\nwait 4\n", 4};
const Step kLevelResultNoPopup{"level result", 6, "tap @next_menu/next\nwait 3\n", 7};  // Next, as in free play
const Step kHomeEnd{"home", 2, "", 2};
const Step kConsentNoLayout{"consent", 0, "wait 0.6\ntap 48 64\nwait 0.5\n", kGameLeft};  // a tap leaves the game

// What a page may offer when one of its pieces is missing, tried in turn.
std::vector<Step> fallbacksOf(const std::string& page) {
    if (page == "consent") return {kConsentNoLayout};
    if (page == "home") return {kHomeNoLayout};
    if (page == "role choice") return {kRoleNoLayout, kRoleOtherGirl};
    if (page == "map") return {kMapNoLayout};
    if (page == "wash") return {kWashNoShelf};
    if (page == "salon") return {kSalonNoShelf, kSalonNoShelves, kSalonNoModeChoice, kSalonNoGirl};
    if (page == "show") return {kShowNoPopup, kShowNoLayout};
    if (page == "level list") return {kLevelListNoCards};
    if (page == "level result") return {kLevelResultNoPopup};
    return {};
}

const std::vector<Step> kWholeWalk = {kConsent, kLogo, kHome,       kRole,      kMapToWash, kWash,
                                      kMapToSalon, kSalon, kShow, kMapToSalon, kLevelList, kLevelPlay,
                                      kLevelResult, kShowEnd};

// A damaged file and the name the log gives it (particles are named as the game asks for them).
struct Fault {
    const char* page;
    const char* file;
    const char* named = nullptr;  // null: as file
};

struct DamagedRun {
    const char* name;
    Damage damage;
    std::vector<Fault> faults;
    std::vector<Step> walk;
};

// A plist, the skeleton, a PNG and an MP3 of each page (of those it has) in
// one tree, played through with both kinds of damage; then each page's layout,
// in as few trees as leave every page reachable. The consent page's own
// layout ends the game by design (a tap leaves), and is played alone.
std::vector<DamagedRun> damagedTreeRuns() {
    const std::vector<Fault> pieces = {
        {"consent", "yinsizhengce_res/yinsi_bj.png"},
        {"consent", "yinsizhengce_res/tanchukuang.mp3"},
        {"logo", "loader/logo_icon.png"},
        {"home", "particle/home_start.plist", "home_start.plist"},
        {"home", "dragonbone/kc_an1/kc_an1_ske.json"},
        {"home", "kaichang/bg.png"},
        {"home", "sound/click_btn.mp3"},
        {"role choice", "particle/sanhua1.plist", "sanhua1.plist"},
        {"role choice", "xuanren/bg.png"},
        {"role choice", "sound/xiao.mp3"},
        {"map", "ditu/bg.png"},
        {"map", "sound/bg1.mp3"},
        {"wash", "particle/pentou.plist", "pentou.plist"},
        {"wash", "1/bj.png"},
        {"wash", "sound/pentou.mp3"},
        {"salon", "particle/diaofa.plist", "diaofa.plist"},
        {"salon", "2/bj.png"},
        {"salon", "sound/jiandao.mp3"},
        {"level list", "2/level_xing.png"},
        {"level result", "2/pingfen_bg.png"},
        {"show", "particle/zhanshi1.plist", "zhanshi1.plist"},
        {"show", "3/bj.png"},
        {"show", "sound/xiangji.mp3"},
    };
    const std::vector<Step>& walk = kWholeWalk;
    return {
        {"pictures, particles, skeleton and sounds cut short", Damage::CutShort, pieces, walk},
        {"pictures, particles, skeleton and sounds of junk", Damage::Junk, pieces, walk},
        {"layouts cut short",
         Damage::CutShort,
         {{"home", "kaichang.csb"},
          {"role choice", "xuanren.csb"},
          {"wash", "1_ui.csb"},
          {"salon", "2_ui_2.csb"},
          {"salon", "2_ui_3.csb"},
          {"show", "printscreen/printscreen.csb"},
          {"level list", "2_level_icon.csb"}},
         {kConsent, kLogo, kHomeNoLayout, kRoleNoLayout, kMapToWash, kWashNoShelf, kMapToSalon, kSalonNoShelves,
          kShowNoPopup, kMapToSalon, kLevelListNoCards, kMapEnd}},
        {"layouts of junk",
         Damage::Junk,
         {{"level play", "2_ui_1.csb"},
          {"level play", "2_yangshi.csb"},
          {"level result", "2_pingfen.csb"},
          {"show", "3.csb"}},
         {kConsent, kLogo, kHome, kRole, kMapToSalon, kSalon, kShowNoLayout, kMapToSalon, kLevelList, kLevelPlay,
          kLevelResultNoPopup, kShowNoLayout, kMapEnd}},
        {"the map's layout of junk", Damage::Junk, {{"map", "ditu.csb"}}, {kConsent, kLogo, kHome, kRole, kMapNoLayout, kHomeEnd}},
        {"the salon's mode choice and girl of junk",
         Damage::Junk,
         {{"salon", "2_moshi.csb"}, {"salon", "2.csb"}},
         {kConsent, kLogo, kHome, kRole, kMapToSalon, kSalonNoGirl, kMapEnd}},
    };
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int countLinesNaming(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.find(name) != std::string::npos;
    return n;
}

struct Played {
    int status = -1;
    std::string output;
    std::vector<std::string> dumps;  // one a step, taken on arrival, then one at the end
    bool hung() const { return status == 124; }
    bool sanitizerSpoke() const {
        for (const char* report : {"AddressSanitizer", "runtime error", "LeakSanitizer"})
            if (output.find(report) != std::string::npos) return true;
        return false;
    }
    bool endsOn(int scene) const {
        const std::string& end = dumps.back();
        if (scene == kGameLeft) return end.find("\"onExit\"") != std::string::npos;
        return end.find("\"scene\": " + std::to_string(scene) + ",") != std::string::npos;
    }
    bool arrivedEverywhere(const std::vector<Step>& walk) const {
        for (size_t i = 0; i < walk.size(); ++i)
            if (dumps[i].find("\"scene\": " + std::to_string(walk[i].scene) + ",") == std::string::npos) return false;
        return true;
    }
};

// Plays a walk in the launcher, headless and tiny, on a copy of the tree in
// dir with some files replaced, from a store that has already rated the game
// (so the rating pop-up does not take the third visit of the map). wrapper
// runs the launcher.
Played playWalk(const std::string& dir, const std::map<fs::path, std::string>& replaced,
                const std::vector<Step>& walk, const std::string& wrapper = launcher_run::kOneRenderThread) {
    linkTreeWith(SALON_ASSET_TREE, dir + "/assets", replaced);
    {
        engine::KeyValueStore store;
        store.open(dir + "/data");
        store.setBool("has_pingfen", true);
    }
    std::string script;
    for (size_t i = 0; i < walk.size(); ++i) script += "dump " + std::to_string(i) + ".json\n" + walk[i].lines;
    script += "dump end.json\n";
    std::ofstream(dir + "/walk.txt") << script;
    fs::create_directories(dir + "/pictures");
    Played played;
    played.status = launcher_run::run("--headless --size 96x128 --assets '" + dir + "/assets' --data '" + dir +
                                          "/data' --pictures '" + dir + "/pictures' --shots '" + dir +
                                          "/out' --script '" + dir + "/walk.txt'",
                                      played.output, 240, wrapper);
    for (size_t i = 0; i < walk.size(); ++i) played.dumps.push_back(readFile(dir + "/out/" + std::to_string(i) + ".json"));
    played.dumps.push_back(readFile(dir + "/out/end.json"));
    return played;
}

// How often the log names a damaged file; an MP3 cut short still plays its
// first half, and the decoder may say nothing of it.
bool mayBeSilent(const std::string& file, Damage damage) {
    return damage == Damage::CutShort && fs::path(file).extension() == ".mp3";
}

// The walk runs to its end (every page was left as the child would), each
// page is where it should be on arrival, no sanitizer speaks, and every
// damaged file is named in the log, in at most two lines a visit of its page
// (the reader's reason and what the page does without it), never once a touch or a frame.
void playDamaged(const DamagedRun& run) {
    SCOPED_TRACE(run.name);
    testsupport::ScratchDir scratch("salon-damagedtree");
    std::map<fs::path, std::string> replaced;
    for (const Fault& f : run.faults) replaced[f.file] = damaged(fs::path(SALON_ASSET_TREE) / f.file, run.damage);
    TikoApp::useIdentity();
    const Played played = playWalk(scratch.path(), replaced, run.walk);
    ASSERT_FALSE(played.hung()) << "the game hung\n" << played.output;
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_FALSE(played.sanitizerSpoke()) << played.output;
    EXPECT_TRUE(played.arrivedEverywhere(run.walk)) << "a page was not where the walk expected it\n" << played.output;
    for (const Fault& f : run.faults) {
        const std::string name = f.named ? f.named : f.file;
        const int lines = countLinesNaming(played.output, name);
        if (!mayBeSilent(f.file, run.damage)) {
            EXPECT_GE(lines, 1) << f.page << ": no log line names " << name << "\n" << played.output;
        }
        int visits = 0;
        for (const Step& step : run.walk) visits += std::string(step.page) == f.page;
        EXPECT_LE(lines, 2 * visits) << f.page << ": " << name << " is logged over and over\n" << played.output;
    }
}

// One test a run, so that the runs share the machine's cores.
class DamagedTreeRunTest : public ::testing::TestWithParam<size_t> {};

TEST_P(DamagedTreeRunTest, EveryPagePlaysOnWithADamagedPiece) { playDamaged(damagedTreeRuns()[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Runs, DamagedTreeRunTest, ::testing::Range<size_t>(0, damagedTreeRuns().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = damagedTreeRuns()[info.param].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The consent page without its layout: one line says so, and a tap leaves the game.
TEST(DamagedTreeTest, TheConsentPageWithoutItsLayoutLetsTheChildLeave) {
    TikoApp::useIdentity();
    for (Damage damage : {Damage::CutShort, Damage::Junk}) {
        testsupport::ScratchDir scratch("salon-damagedtree");
        const char* layout = "yinsizhengce_res/yinsi_view_shu.csb";
        const Played played = playWalk(
            scratch.path(), {{layout, damaged(fs::path(SALON_ASSET_TREE) / layout, damage)}}, {kConsentNoLayout});
        ASSERT_EQ(played.status, 0) << played.output;
        EXPECT_EQ(countLinesNaming(played.output, "YinSiView: " + std::string(layout) + " did not load"), 1)
            << played.output;
        EXPECT_TRUE(played.endsOn(kGameLeft)) << played.output;
    }
}

// --- The long form ----------------------------------------------------------------
// Every layout, plist, skeleton, PNG and MP3 the walk opens, damaged alone,
// cut short and of junk: the walk is played up to the page that opened it and
// the page after (a page's pictures are read while the page before it leaves),
// with the pages' fallbacks tried when the usual touches find nothing.
// Minutes, not seconds; a command, not part of the suite:
//   build-asan/tests/game/play/driver_tests --gtest_also_run_disabled_tests
//       --gtest_filter='*EveryFileOfTheWalkAlone'
// SALON_DAMAGE_JOBS launchers run at once (default 4); SALON_DAMAGE_ONLY=a,b
// keeps the files whose path holds a or b. Needs strace, to see what each page opens.
struct Trial {
    size_t step;  // the step whose stretch first opened the file
    std::string file;
    Damage damage;
    std::string outcome;  // "" while untried; "ok", "ok: <fallback>" or what went wrong
};

// The asset files the walk opens, each with the step in whose stretch it was first opened.
std::vector<std::pair<size_t, std::string>> filesOpenedByStep(const std::string& dir) {
    const Played played = playWalk(dir, {}, kWholeWalk,
                                   launcher_run::kOneRenderThread + "strace -f -qq -e trace=openat -o '" + dir + "/trace' ");
    std::vector<std::pair<size_t, std::string>> files;
    std::set<std::string> seen;
    std::ifstream trace(dir + "/trace");
    const std::string assets = dir + "/assets/", out = dir + "/out/";
    size_t step = 0;
    for (std::string line; std::getline(trace, line);) {
        const size_t open = line.find("openat(");
        const size_t quote = line.find('"', open);
        if (open == std::string::npos || quote == std::string::npos || line.find("ENOENT") != std::string::npos)
            continue;
        const std::string path = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
        if (path.rfind(out, 0) == 0) {
            const std::string name = path.substr(out.size());
            if (name != "end.json") step = std::stoul(name);
            continue;
        }
        if (path.rfind(assets, 0) != 0) continue;
        const std::string relative = path.substr(assets.size());
        const std::string kind = fs::path(relative).extension().string();
        if (kind != ".csb" && kind != ".plist" && kind != ".json" && kind != ".png" && kind != ".mp3") continue;
        if (seen.insert(relative).second) files.emplace_back(step, relative);
    }
    return files;
}

std::string tryTrial(const Trial& trial) {
    std::map<fs::path, std::string> replaced = {
        {trial.file, damaged(fs::path(SALON_ASSET_TREE) / trial.file, trial.damage)}};
    const size_t last = std::min(trial.step + 1, kWholeWalk.size() - 1);
    // The usual touches first, then one page at a time on its fallbacks.
    std::vector<std::pair<std::string, std::vector<Step>>> walks;
    const std::vector<Step> usual(kWholeWalk.begin(), kWholeWalk.begin() + long(last) + 1);
    walks.emplace_back("", usual);
    for (size_t s = trial.step; s <= last; ++s)
        for (const Step& fallback : fallbacksOf(usual[s].page)) {
            std::vector<Step> walk(usual.begin(), usual.begin() + long(s) + 1);
            walk[s] = fallback;
            walks.emplace_back(std::string(fallback.page) + " without the piece", walk);
        }
    // A file read ahead (a later page's layout listed for its pictures) is first used further on.
    if (last + 1 < kWholeWalk.size()) walks.emplace_back("read ahead, used later", kWholeWalk);
    std::string first;
    for (const auto& [name, walk] : walks) {
        testsupport::ScratchDir scratch("salon-damagedtree");
        const Played played = playWalk(scratch.path(), replaced, walk);
        std::string what;
        if (played.hung()) what = "hung";
        else if (played.sanitizerSpoke()) what = "sanitizer report";
        else if (played.status != 0) what = "exit " + std::to_string(played.status);
        else if (!played.arrivedEverywhere(walk) || !played.endsOn(walk.back().leadsTo)) what = "stuck";
        else if (!mayBeSilent(trial.file, trial.damage) &&
                 countLinesNaming(played.output, fs::path(trial.file).filename().string()) == 0)
            what = "not in the log";
        if (what.empty()) return name.empty() ? "ok" : "ok: " + name;
        if (what == "hung" || what == "sanitizer report") return what;  // no fallback excuses these
        if (first.empty()) first = what;
    }
    return first;
}

TEST(DamagedTreeTest, DISABLED_EveryFileOfTheWalkAlone) {
    TikoApp::useIdentity();
    testsupport::ScratchDir scratch("salon-damagedtree");
    std::vector<std::string> only;  // SALON_DAMAGE_ONLY: "a,b" keeps the paths holding a or b
    if (const char* list = std::getenv("SALON_DAMAGE_ONLY")) {
        std::istringstream words(list);
        for (std::string word; std::getline(words, word, ',');) only.push_back(word);
    }
    const auto wanted = [&](const std::string& file) {
        return only.empty() || std::any_of(only.begin(), only.end(), [&](const std::string& w) {
                   return file.find(w) != std::string::npos;
               });
    };
    std::vector<Trial> trials;
    for (const auto& [step, file] : filesOpenedByStep(scratch.path()))
        if (wanted(file))
            for (Damage damage : {Damage::CutShort, Damage::Junk}) trials.push_back({step, file, damage, ""});
    ASSERT_FALSE(trials.empty()) << "no files seen; is strace installed?";

    const char* jobsText = std::getenv("SALON_DAMAGE_JOBS");
    const int jobs = std::max(1, jobsText ? std::atoi(jobsText) : 4);
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < trials.size();) trials[i].outcome = tryTrial(trials[i]);
        });
    for (std::thread& w : workers) w.join();

    std::map<std::string, std::map<std::string, int>> table;  // page -> outcome -> count
    for (const Trial& t : trials) {
        const std::string page = kWholeWalk[t.step].page;
        ++table[page][t.outcome.rfind("ok", 0) == 0 ? t.outcome : "FAILED"];
        EXPECT_EQ(t.outcome.rfind("ok", 0), 0u)
            << page << ": " << t.file << (t.damage == Damage::CutShort ? " cut short: " : " of junk: ") << t.outcome;
    }
    for (const auto& [page, outcomes] : table) {
        std::printf("%-12s", page.c_str());
        for (const auto& [outcome, count] : outcomes) std::printf("  %s x%d", outcome.c_str(), count);
        std::printf("\n");
    }
}

}  // namespace
