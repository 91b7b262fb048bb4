// The key-value store: values and defaults, damaged files, and a writer that
// is killed mid-write 200 times without losing an acknowledged value.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "FileModes.h"
#include "ServicesTestSupport.h"
#include "engine/Director.h"
#include "engine/base/AppIdentity.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
namespace fs = std::filesystem;

namespace {

// Looks at this folder's own entries, not at subfolders, and matches anywhere in the name, so
// whatever follows ".broken-" does not matter.
size_t countMovedAside(const std::string& dir) {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".broken-") != std::string::npos) ++n;
    return n;
}

// Runs SQL on a file through a connection of its own, outside the store.
void rawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// gtest builds a new fixture for each test, so each one starts with its own ScratchDir. The
// identity has to be set before a test asks for KeyValueStore::fileName() or opens a store,
// because dbPath() and the expected data folders depend on it.
class KeyValueStoreTest : public ::testing::Test {
protected:
    // The store takes its names from the app; these are not the game's.
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::AppIdentity app;
        app.dataFolder = "kvapp";
        app.storeFile = "kvapp.db";
        app.storeApplicationId = 0x4B564150;  // "KVAP"
        engine::setAppIdentity(app);
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }
    std::string dbPath() const { return dir.file(KeyValueStore::fileName()); }

    servicestest::ScratchDir dir;
};

// --- Values ----------------------------------------------------------------

TEST_F(KeyValueStoreTest, MissingKeysAndOtherKindsReadAsTheDefault) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    store.setInt("language", 3);
    store.setBool("sound_flag", false);

    // Asking for the same missing key with both defaults shows that the answer comes from the
    // caller and is not a fixed value.
    EXPECT_TRUE(store.getBool("yinsi_agree", true));
    EXPECT_FALSE(store.getBool("yinsi_agree", false));
    EXPECT_EQ(store.getInt("hair5_score", -9), -9);
    EXPECT_TRUE(store.getBool("language", true));    // an int read as a bool
    EXPECT_EQ(store.getInt("sound_flag", 42), 42);   // a bool read as an int
    EXPECT_EQ(store.getInt("Language", 7), 7);       // keys are case-sensitive
    EXPECT_EQ(store.getInt("language", 0), 3);
    EXPECT_FALSE(store.getBool("sound_flag", true));

    // Rewriting a key with the other kind replaces it.
    store.setBool("language", true);
    // A key holds one value of one kind: after setBool the old 3 is gone, so the int read falls
    // back to -1 and does not find a leftover.
    EXPECT_EQ(store.getInt("language", -1), -1);
    EXPECT_TRUE(store.getBool("language", false));
    store.remove("language");
    EXPECT_FALSE(store.contains("language"));
}

TEST_F(KeyValueStoreTest, ValuesAndAwkwardKeysSurviveAReopen) {
    // Keys that break if they are pasted into SQL, cut at a NUL byte or limited in length, plus
    // both ends of the int range. The last key is built with an explicit length of 10, since a
    // plain literal would end at its embedded NUL.
    const std::pair<std::string, int> ints[] = {
        {"hair3_score", 3},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"", -1},
        {"'; DROP TABLE kv; --", 17},
        {"key with \"quotes\" and ?1 and %s", 5},
        {"\xe4\xbd\xa0\xe5\xa5\xbd", 8},
        {std::string(2000, 'k'), 11},
        {std::string("nul\0inside", 10), 12},
    };
    {
        // The inner scope destroys this store before the next one opens the file, so the values
        // below are read by a new object and not from the writer's memory.
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir.path()));
        for (const auto& kv : ints) store.setInt(kv.first, kv.second);
        store.setBool("yinsi_agree", true);
        store.setBool("has_pingfen", false);
        store.setInt("hair3_score", 2);  // overwritten
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    for (const auto& kv : ints) {
        // Cut to 40 characters so that the 2000-character key does not flood a failure message.
        SCOPED_TRACE(kv.first.substr(0, 40));
        // -777 is not among the stored values, so a lost key cannot pass as a stored one.
        // hair3_score was written as 3 and then as 2, so the later value must win.
        EXPECT_EQ(store.getInt(kv.first, -777), kv.first == "hair3_score" ? 2 : kv.second);
    }
    // If keys were cut at the NUL byte, "nul\0inside" would have been stored as "nul" and this
    // would read 12.
    EXPECT_EQ(store.getInt(std::string("nul"), -777), -777);
    EXPECT_TRUE(store.getBool("yinsi_agree", false));
    EXPECT_FALSE(store.getBool("has_pingfen", true));
}

TEST_F(KeyValueStoreTest, FileIsInWalModeInTheChosenFolder) {
    // None of a, b or data exists yet, so open() has to create the whole chain.
    const std::string nested = dir.file("a/b/data");
    KeyValueStore store;
    ASSERT_TRUE(store.open(nested));
    store.setInt("x", 1);
    EXPECT_EQ(store.getPath(), nested + "/" + KeyValueStore::fileName());
    EXPECT_TRUE(store.isPersistent());

    // WAL mode is recorded in the database file itself, so a second, independent connection
    // reports what the store really set.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.getPath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The text belongs to the statement and is valid until it is finalized, so it is compared
    // first. The statement must then be finalized before the close, because sqlite3_close refuses
    // a connection that still has statements.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(KeyValueStoreTest, ClosedStoreReadsDefaultsAndDropsWrites) {
    KeyValueStore store;
    servicestest::LogCapture log;
    // open() was never called: the write must vanish without a crash, and the read after it gives
    // the default 5, not 1.
    store.setInt("x", 1);
    EXPECT_EQ(store.getInt("x", 5), 5);
    EXPECT_TRUE(store.getBool("y", true));
    EXPECT_EQ(log.count("x"), 1u);
}

TEST_F(KeyValueStoreTest, DefaultDataDirectoryFollowsXdgThenHomeAndIsCreated) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copies are taken because setenv may invalidate the pointers getenv returned. From here on
    // oldXdg and oldHome serve just to tell "was set" from "was not set".
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
    EXPECT_EQ(KeyValueStore::defaultDataDirectory(), dir.file("xdg/kvapp"));
    EXPECT_TRUE(fs::is_directory(dir.file("xdg/kvapp")));

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", dir.file("home").c_str(), 1);
    EXPECT_EQ(KeyValueStore::defaultDataDirectory(), dir.file("home/.local/share/kvapp"));
    EXPECT_TRUE(fs::is_directory(dir.file("home/.local/share/kvapp")));

    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

// --- Damage ----------------------------------------------------------------

// Fills the store's folder with something that is not a healthy store.
struct Damage {
    const char* name;
    // Receives the full path of the store file in an otherwise empty folder. A plain function
    // pointer is enough because the lambdas in the table capture nothing.
    void (*make)(const std::string& path);
};

// Writes enough rows to give the truncating and scribbling cases something to destroy. Only the
// folder part of path is used, as the store adds its own file name, so path must end in
// KeyValueStore::fileName(). The store is gone before the caller damages the file.
void writeStoreWithManyKeys(const std::string& path) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(fs::path(path).parent_path().string()));
    for (int i = 0; i < 600; ++i) store.setInt("hair" + std::to_string(i) + "_score", i);
}

const Damage kDamages[] = {
    {"garbage",
     [](const std::string& path) {
         std::ofstream out(path, std::ios::binary);
         // The fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
         std::mt19937 rng(7);
         for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(rng()));
     }},
    {"foreign schema",
     [](const std::string& path) {
         // A perfectly healthy SQLite database, just not one of ours: being readable must not be
         // enough for the store to adopt it.
         rawExec(path, "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO users VALUES (1, 'ann')");
     }},
    {"foreign table named kv",
     [](const std::string& path) { rawExec(path, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES ('x', 'y')"); }},
    {"truncated",
     [](const std::string& path) {
         writeStoreWithManyKeys(path);
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"truncated inside the header",
     [](const std::string& path) {
         writeStoreWithManyKeys(path);
         // An SQLite header is 100 bytes long, so 60 bytes leave the opening signature but not a
         // complete header.
         fs::resize_file(path, 60);
     }},
    {"scribbled pages",
     [](const std::string& path) {
         writeStoreWithManyKeys(path);
         // Opening for both reading and writing keeps the existing contents; an output-only stream
         // would empty the file first.
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         // Leaves the first 4096 bytes alone, header included, and overwrites bytes 4096 to 16383.
         // The file still looks like a database at its start, so the damage has to be found
         // further in.
         f.seekp(4096);
         for (int i = 0; i < 3 * 4096; ++i) f.put('\xff');
     }},
};

TEST_F(KeyValueStoreTest, DamagedOrForeignFileIsMovedAsideAndAFreshStoreIsUsed) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        servicestest::ScratchDir here;
        const std::string path = here.file(KeyValueStore::fileName());
        damage.make(path);
        // A failed ASSERT inside make() ends make() and not this test, so stop here before judging
        // a file that was not prepared.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());

        // Capturing starts after the damage is done, so lines logged while the file was being
        // prepared do not count towards the single line expected.
        servicestest::LogCapture log;
        KeyValueStore store;
        EXPECT_TRUE(store.open(here.path()));
        EXPECT_TRUE(store.isPersistent());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(countMovedAside(here.path()), 1u);
        // The damaged stores held 1 under this key and the foreign kv table had a row 'x'; reading
        // -1 for both shows that nothing was carried over.
        EXPECT_EQ(store.getInt("hair1_score", -1), -1);
        EXPECT_EQ(store.getInt("x", -1), -1);
        EXPECT_TRUE(store.getBool("sound_flag", true));

        // The replacement must be a lasting store: the second open finds the 3, logs nothing and
        // moves no further file aside.
        store.setInt("hair1_score", 3);
        store.close();
        log.clear();
        ASSERT_TRUE(store.open(here.path()));
        EXPECT_EQ(store.getInt("hair1_score", 0), 3);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(countMovedAside(here.path()), 1u);
    }
}

TEST_F(KeyValueStoreTest, EmptyFileIsReportedOnceAndBecomesAFreshStore) {
    // Creates a file of zero bytes.
    std::ofstream(dbPath()).close();
    servicestest::LogCapture log;
    KeyValueStore store;
    EXPECT_TRUE(store.open(dir.path()));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log[0].find(dbPath()), std::string::npos) << log[0];
    EXPECT_EQ(countMovedAside(dir.path()), 0u);  // nothing in it to keep
    store.setBool("yinsi_agree", true);
    EXPECT_TRUE(store.getBool("yinsi_agree", false));
}

TEST_F(KeyValueStoreTest, LockedFileIsLeftAloneAndTheSessionRunsInMemory) {
    {
        KeyValueStore first;
        ASSERT_TRUE(first.open(dir.path()));
        first.setInt("hair2_score", 2);
    }
    // Another process holds the file exclusively.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &holder), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode shuts
    // readers out as well. The UPDATE changes no value but makes the holder really write.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE kv SET value = value",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    KeyValueStore store;
    EXPECT_FALSE(store.open(dir.path()));
    EXPECT_FALSE(store.isPersistent());
    // A busy file is not a damaged one: moving it aside would take it away from the process that
    // is using it.
    EXPECT_EQ(countMovedAside(dir.path()), 0u);
    EXPECT_EQ(store.getInt("hair2_score", 0), 0);
    store.setInt("hair2_score", 9);  // kept for this session only
    EXPECT_EQ(store.getInt("hair2_score", 0), 9);

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // With the lock released, the same object can be opened again. It reads 2 from the file, so
    // the session's 9 was neither written back nor carried over.
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.getInt("hair2_score", 0), 2);
}

TEST_F(KeyValueStoreTest, UnusableFolderStillGivesAWorkingSession) {
    KeyValueStore store;
    // /proc does not let folders be created, not even by root, so this fails whoever runs the
    // test.
    EXPECT_FALSE(store.open("/proc/salon-no-such-folder"));
    // A false result from open() means that nothing will be kept on disk, not that the store
    // cannot be used.
    EXPECT_TRUE(store.isOpen());
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(store.getBool("sound_flag", true));
    store.setBool("sound_flag", false);
    EXPECT_FALSE(store.getBool("sound_flag", true));
}

// A store that takes no writes: what it holds is read, what this session
// writes is read back, one log line says so, and the file is left as it was.
struct NoWrites {
    const char* name;
    bool beforeOpen;  // false: the store is opened first, then stops taking writes
    void (*make)(const std::string& dir);
    // May be null, as for the read-only folder, whose permissions the test itself restores after
    // each case.
    void (*undo)(const std::string& dir);
};

// Global because make and undo are plain function pointers and cannot share a captured connection.
// It is open from make to undo and null otherwise.
sqlite3* g_writer = nullptr;  // "another process" writing, in the mid-session case

const NoWrites kNoWrites[] = {
    {"read-only file", true,
     [](const std::string& dir) { fs::permissions(dir + "/" + KeyValueStore::fileName(), fs::perms::owner_read); },
     [](const std::string& dir) { fs::permissions(dir + "/" + KeyValueStore::fileName(), fs::perms::owner_read | fs::perms::owner_write); }},
    {"read-only folder", true,
     [](const std::string& dir) { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); }, nullptr},
    {"folder named like the store's -shm", true, [](const std::string& dir) { fs::create_directory(dir + "/" + KeyValueStore::fileName() + "-shm"); },
     [](const std::string& dir) { fs::remove(dir + "/" + KeyValueStore::fileName() + "-shm"); }},
    {"another writer holds it mid-session", false,
     [](const std::string& dir) {
         ASSERT_EQ(sqlite3_open((dir + "/" + KeyValueStore::fileName()).c_str(), &g_writer), SQLITE_OK);
         // BEGIN IMMEDIATE takes the write lock at once, while readers carry on in WAL mode. That
         // gives exactly the state wanted: the store can read but not write.
         ASSERT_EQ(sqlite3_exec(g_writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
     },
     [](const std::string&) {
         sqlite3_exec(g_writer, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(g_writer);
         g_writer = nullptr;
     }},
};

TEST_F(KeyValueStoreTest, StoreThatTakesNoWritesIsReadAndKeepsThisSessionsValues) {
    for (const NoWrites& c : kNoWrites) {
        SCOPED_TRACE(c.name);
        servicestest::ScratchDir here;
        {
            KeyValueStore first;
            ASSERT_TRUE(first.open(here.path()));
            first.setInt("hair2_score", 2);
            first.setBool("sound_flag", false);
        }
        const std::string path = here.file(KeyValueStore::fileName());
        const auto sizeBefore = fs::file_size(path);
        {
            testsupport::FileModesApply modes;
            KeyValueStore store;
            servicestest::LogCapture log;
            // When the obstacle is there first, open() itself reports it by returning false. In
            // the mid-session case open() succeeds, and the store can find out only when a write
            // fails.
            if (c.beforeOpen) {
                c.make(here.path());
                EXPECT_FALSE(store.open(here.path()));
            } else {
                ASSERT_TRUE(store.open(here.path()));
                c.make(here.path());
            }
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            EXPECT_EQ(store.getInt("hair2_score", 0), 2);  // the file is still read
            EXPECT_FALSE(store.getBool("sound_flag", true));

            // One new key, one overwritten key and one removed key: the session's changes have to
            // lie over the file's contents, and the removal must hide the false that the file
            // still holds.
            store.setBool("yinsi_agree", true);
            store.setInt("hair2_score", 3);
            store.remove("sound_flag");
            EXPECT_TRUE(store.getBool("yinsi_agree", false));
            EXPECT_EQ(store.getInt("hair2_score", 0), 3);
            EXPECT_TRUE(store.getBool("sound_flag", true));
            EXPECT_FALSE(store.isPersistent());
            // The file's two keys, plus yinsi_agree, minus sound_flag, make two.
            EXPECT_EQ(store.entries().size(), 2u);
            EXPECT_EQ(log.count("memory"), 1u);
            // Three changes were refused by the file, yet the message must appear once and not
            // once per write.
            EXPECT_EQ(log.lines().size(), 1u) << (log.lines().empty() ? "" : log[0]);
            // Undone while the store is still alive, so the file takes writes again before the
            // store is destroyed. The checks after this block therefore also show that closing
            // does not write the session's values back.
            if (c.undo) c.undo(here.path());
        }
        // Covers the case without an undo, and is needed before the folder can be changed or
        // cleared again.
        fs::permissions(here.path(), fs::perms::owner_all);

        EXPECT_EQ(countMovedAside(here.path()), 0u);
        EXPECT_EQ(fs::file_size(path), sizeBefore);
        KeyValueStore again;
        ASSERT_TRUE(again.open(here.path()));
        EXPECT_EQ(again.getInt("hair2_score", 0), 2);  // what the file held, untouched
        EXPECT_FALSE(again.getBool("yinsi_agree", false));
    }
}

// --- Kill mid-write ----------------------------------------------------------

// Write number c of the writer: a mix of bools and ints over a few keys, so
// that the killed write may be either kind and keys are overwritten often.
struct Write {
    std::string key;
    bool isBool;
    int value;
};
// Depends on c alone, so the parent can work out what the child wrote from the number. For
// example, 9 gives bool b4 = 1 and 10 gives int i3 = 10.
Write writeNumber(long c) {
    if (c % 3 == 0) return {"b" + std::to_string(c % 5), true, static_cast<int>(c % 2)};
    return {"i" + std::to_string(c % 7), false, static_cast<int>(c)};
}
// Must match the two moduli in writeNumber, or readState would miss keys that the model contains.
constexpr int kBoolKeys = 5, kIntKeys = 7;

// key -> value; a bool is 0/1, a missing key is absent.
using State = std::map<std::string, int>;

// contains() is asked first, so a key never written stays out of the map and is not confused with
// one holding 0. An int key of the wrong kind would show as -1, a value the writer does not
// produce.
State readState(const KeyValueStore& store) {
    State s;
    for (int k = 0; k < kBoolKeys; ++k) {
        const std::string key = "b" + std::to_string(k);
        if (store.contains(key)) s[key] = store.getBool(key, false) ? 1 : 0;
    }
    for (int k = 0; k < kIntKeys; ++k) {
        const std::string key = "i" + std::to_string(k);
        if (store.contains(key)) s[key] = store.getInt(key, -1);
    }
    return s;
}

// Has to be called in write order, since later writes replace earlier ones: 1 and 8 both go to i1,
// which must end as 8.
void apply(State& s, long c) {
    const Write w = writeNumber(c);
    s[w.key] = w.value;
}

// The child: writes from `first` on, reporting each write once it returned.
[[noreturn]] void runWriter(const std::string& dir, long first, int ackFd) {
    ::signal(SIGPIPE, SIG_IGN);
    KeyValueStore store;
    store.open(dir);
    // Keeps a writer from running on for ever if the test process dies before it can kill it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (long c = first; std::chrono::steady_clock::now() < giveUp; ++c) {
        const Write w = writeNumber(c);
        if (w.isBool) {
            store.setBool(w.key, w.value != 0);
        } else {
            store.setInt(w.key, w.value);
        }
        // The number is sent after the set call has returned, so an acknowledgement stands for a
        // finished write. A failed or short write to the pipe ends the loop.
        if (::write(ackFd, &c, sizeof c) != static_cast<ssize_t>(sizeof c)) break;
    }
    ::_exit(0);
}

TEST_F(KeyValueStoreTest, EveryAcknowledgedWriteSurvivesSigkill) {
    constexpr int kKills = 200;
    std::mt19937 rng(20261223);
    // From no delay to 12 ms, so kills can fall during start-up and opening as well as between and
    // inside writes.
    std::uniform_int_distribution<int> delayUs(0, 12000);
    State model;    // what the store must hold
    long next = 0;  // the writer's next write number
    long acknowledged = 0, lostInFlight = 0, keptInFlight = 0;

    for (int round = 0; round < kKills; ++round) {
        // Each process closes the end it does not use. If the parent kept its write end open, the
        // read loop below would wait for ever instead of reaching end of file once the child is
        // dead.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // No store is open in the parent here, as each round's store ends with the round. An
        // SQLite connection must not be carried across a fork.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runWriter(dir.path(), next, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting until the child is really gone means its file locks are released before the
        // parent opens the store.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own in round " << round;

        // Acks are written in order, so the last one says how far it got.
        long c = 0, last = -1;
        while (::read(fds[0], &c, sizeof c) == static_cast<ssize_t>(sizeof c)) last = c;
        ::close(fds[0]);
        // With no acknowledgement at all last stays -1 and the model is unchanged, though a first
        // write may still have landed, which is tested below.
        if (last >= 0) {
            ASSERT_EQ(last >= next, true);
            // If next is 10 and last is 12, writes 10, 11 and 12 enter the model, acknowledged
            // grows by 3 and next becomes 13.
            for (long n = next; n <= last; ++n) apply(model, n);
            acknowledged += last - next + 1;
            next = last + 1;
        }

        // Every acknowledged write is there; the one write that was under
        // way when the kill came may or may not have landed.
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir.path())) << "round " << round;
        const State found = readState(store);
        State withInFlight = model;
        apply(withInFlight, next);
        // Two states are acceptable: the model, or the model plus write number next. Requiring a
        // difference from the model keeps a write that changes nothing from being counted as
        // landed.
        if (found == withInFlight && found != model) {
            model = withInFlight;
            // The landed write is now part of the model, so the next writer must start after it.
            ++next;
            ++keptInFlight;
        } else {
            ASSERT_EQ(found, model) << "round " << round << ", last acknowledged write " << last;
            // Also counts rounds in which no write was under way, so the two counters add up to
            // the number of kills.
            ++lostInFlight;
        }
    }
    EXPECT_EQ(countMovedAside(dir.path()), 0u);  // a kill never looks like damage
    // Without this the test could pass with nothing proved, if every kill came before the first
    // acknowledgement.
    EXPECT_GT(acknowledged, 0);
    std::printf("kill test: %d kills, %ld acknowledged writes, in-flight write landed %ld times, not %ld times\n",
                kKills, acknowledged, keptInFlight, lostInFlight);
}

}  // namespace
