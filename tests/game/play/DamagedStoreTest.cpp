// The real launcher started on a damaged store: cut short, random bytes, zero
// length, a folder in its place, read-only, another program's database. Each
// starts the game, with the defaults (the consent page first) or with what the
// store held (the logo, the music off, level 5's stars), says so in exactly
// one log line, and the child plays on. Where the damage left a fresh store
// behind, the next launch remembers what the child did and says nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "LauncherRun.h"
#include "PlayDump.h"
#include "ScratchDir.h"
#include "app/TikoApp.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;
using playdump::Dump;

namespace {

struct Damage {
    const char* name;
    void (*make)(const std::string& file);  // the store's file, as the game writes it
    bool storedValuesRead;                  // else the game starts from the defaults
    bool nextLaunchQuiet;                   // a fresh store took its place
    bool readOnly = false;                  // the launcher runs without root's way past file modes
};

void foreignDatabase(const std::string& file) {
    fs::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* sql = "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES (1, 'hi')";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

const Damage kDamages[] = {
    {"cut short", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) / 2); }, false, true},
    {"random bytes",
     [](const std::string& f) {
         std::ofstream out(f, std::ios::binary | std::ios::trunc);
         std::mt19937 rng(21);
         for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(rng()));
     },
     false, true},
    {"zero length", [](const std::string& f) { std::ofstream(f, std::ios::trunc).close(); }, false, true},
    {"a folder in its place",
     [](const std::string& f) {
         fs::remove(f);
         fs::create_directory(f);
     },
     false, false},
    {"read-only", [](const std::string& f) { fs::permissions(f, fs::perms::owner_read); }, true, false, true},
    {"another program's database", foreignDatabase, false, true},
};

// The lines the store wrote to the log.
size_t storeLines(const std::string& output) {
    std::istringstream in(output);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind("store: ", 0) == 0 ? 1 : 0;
    return n;
}

class DamagedStoreTest : public ::testing::Test {
protected:
    // Plays from the store in data; the dumps land as out/NAME.json.
    int launch(const testsupport::ScratchDir& dir, const std::string& script, bool readOnly, std::string& output) {
        const std::string file = dir.write("script.txt", script);
        std::string wrapper = launcher_run::kOneRenderThread;
        // Root writes past a file's mode: the launcher runs without the capabilities that allow it.
        if (readOnly && ::geteuid() == 0) wrapper += "setpriv --bounding-set -dac_override,-dac_read_search,-fowner -- ";
        return launcher_run::run("--headless --size 96x128 --data '" + dir.file("data") + "' --shots '" +
                                     dir.file("out") + "' --script '" + file + "'",
                                 output, 0, wrapper);
    }
};

TEST_F(DamagedStoreTest, EachDamageStartsTheGameAndSaysSoOnce) {
    const std::string fromDefaults = "wait 0.6\ndump first.json\ntap @di/agree\nwait 0.4\nhost splash-close\n"
                                     "wait 3.2\ndump end.json\n";
    const std::string fromStored = "wait 0.6\ndump first.json\nhost splash-close\nwait 3.2\ndump end.json\n";
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const testsupport::ScratchDir dir("salon-damagedstore");
        {
            // What a child's store holds: consent, the music off, the language, three stars on level 5.
            TikoApp::useIdentity();  // the game's own file
            engine::KeyValueStore store;
            ASSERT_TRUE(store.open(dir.file("data")));
            store.setBool("yinsi_agree", true);
            store.setBool("sound_flag", false);
            store.setInt("language", 2);
            store.setInt("hair5_score", 3);
        }
        const std::string file = dir.file("data/" + engine::KeyValueStore::fileName());
        damage.make(file);
        ASSERT_FALSE(HasFatalFailure());

        std::string output;
        const int status = launch(dir, damage.storedValuesRead ? fromStored : fromDefaults, damage.readOnly, output);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        ASSERT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
        EXPECT_EQ(storeLines(output), 1u) << output;
        Dump first, end;
        ASSERT_TRUE(first.load(dir.file("out/first.json")));
        ASSERT_TRUE(end.load(dir.file("out/end.json")));
        if (damage.storedValuesRead) {
            EXPECT_EQ(first.scene(), 1) << "the consent stored is kept";
            ASSERT_TRUE(first.store().HasMember("hair5_score"));
            EXPECT_EQ(first.store()["hair5_score"].GetInt(), 3);
            EXPECT_FALSE(first.store()["sound_flag"].GetBool());
        } else {
            EXPECT_EQ(first.scene(), 0) << "the defaults: the consent page first";
            EXPECT_EQ(first.countClass("YinSiView"), 1u);
            EXPECT_FALSE(first.store().HasMember("hair5_score"));
        }
        EXPECT_EQ(end.scene(), 2) << "the child reaches home";

        if (!damage.nextLaunchQuiet) continue;
        ASSERT_EQ(launch(dir, fromStored, false, output), 0) << output;
        EXPECT_EQ(storeLines(output), 0u) << output;
        Dump again;
        ASSERT_TRUE(again.load(dir.file("out/first.json")));
        EXPECT_EQ(again.scene(), 1) << "the consent given on the fresh store is remembered";
    }
}

}  // namespace
