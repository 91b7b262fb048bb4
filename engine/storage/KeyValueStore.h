// The persistent key-value store: bool and int values under string keys, in
// one SQLite table in the data directory. Each write is its own transaction,
// committed before the call returns (WAL journal, synchronous=FULL), so a
// value that was written survives the process being killed right after.
//
// Design note: the store must never stop the game from starting. A file that
// is damaged or is not ours is renamed aside (with its -wal and -shm files)
// and a fresh file takes its place, with one log line. A file that another
// process holds locked is left alone; this session then keeps its values in
// memory. Reads of a missing key, or of a key stored with the other kind,
// return the caller's default. Keys only ever reach SQLite as bound
// parameters.
#pragma once

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
public:
    // The store the game uses; closed until the launcher opens it.
    static KeyValueStore& getInstance();

    // The app's data folder (see AppIdentity): under $XDG_DATA_HOME, else
    // under $HOME/.local/share, else in the working folder; created (with its
    // parents) when missing. The launcher's `--data DIR` overrides it.
    static std::string defaultDataDirectory();

    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // --- Lifetime -----------------------------------------------------------
    // The store's file name in its folder: the app identity's storeFile.
    static std::string fileName();

    // Opens (or creates) DIR/<fileName()>, creating DIR when missing; closes any
    // store that was open. Always leaves a usable store: false means the file
    // could not be used and this session's values live in memory only.
    bool open(const std::string& directory);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool isPersistent() const { return persistent_; }  // false while values live in memory only
    const std::string& getPath() const { return path_; }  // the database file; "" when closed

    // --- Values ---------------------------------------------------------------
    // A missing key, a key holding the other kind, or a closed store give def.
    bool getBool(const std::string& key, bool def) const;
    int getInt(const std::string& key, int def) const;
    // Committed before returning; a closed store logs and drops the write.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void remove(const std::string& key);
    bool contains(const std::string& key) const;

    // Every stored value in key order, for dumps and diagnostics; empty when closed.
    struct Entry {
        std::string key;
        bool isBool = false;
        int value = 0;
    };
    std::vector<Entry> entries() const;

private:
    enum class Kind : int { Bool = 1, Int = 2 };
    enum class OpenResult { Ok, Damaged, Locked, Unusable };  // Damaged covers foreign files too
    OpenResult openFile(const std::string& path);
    bool prepareStatements();
    void finalizeStatements();
    bool read(const std::string& key, Kind kind, int& out) const;
    void write(const std::string& key, Kind kind, int value);
    void moveAside(const std::string& path);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;  // owned prepared statements, reset after each use
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    bool persistent_ = false;
};

}  // namespace engine
