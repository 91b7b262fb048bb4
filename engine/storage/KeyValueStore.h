// The persistent key-value store: bool and int values under string keys, in
// one SQLite table in the data directory. Each write is its own transaction,
// committed before the call returns (WAL journal, synchronous=FULL), so a
// value that was written survives the process being killed right after.
//
// Design note: the store must never stop the game from starting. A file that
// is damaged or is not ours is renamed aside (with its -wal and -shm files)
// and a fresh file takes its place, with one log line. A file that another
// process holds locked is left alone; this session then keeps its values in
// memory. So does a session whose file takes no writes (a read-only file or
// folder, a stray folder where SQLite keeps its -shm or -wal file, a write
// that fails mid-session): what the file holds is still read, and what this
// session writes is kept in memory and read back before the file, with one
// log line. Reads of a missing key, or of a key stored with the other kind,
// return the caller's default. Keys only ever reach SQLite as bound
// parameters.
#pragma once

#include <map>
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
    // parents) when missing. On Android it is the app's internal storage
    // folder. The launcher's `--data DIR` overrides it.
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
    bool isOpen() const { return open_; }
    bool isPersistent() const { return open_ && !inMemory_; }  // false while writes live in memory only
    const std::string& getPath() const { return path_; }  // the database file; "" when closed

    // --- Values ---------------------------------------------------------------
    // A missing key, a key holding the other kind, or a closed store give def.
    bool getBool(const std::string& key, bool def) const;
    int getInt(const std::string& key, int def) const;
    // Committed before returning; a closed store logs and drops the write. The
    // first write the file refuses moves this session's writes into memory.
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
    // A value this session wrote while writes live in memory; removed: the key was removed.
    struct Kept {
        Kind kind = Kind::Int;
        int value = 0;
        bool removed = false;
    };
    OpenResult openFile(const std::string& path);
    bool openForReading(const std::string& path);  // a file that takes no writes, when it is ours and sound
    bool prepareStatements();
    void finalizeStatements();
    bool read(const std::string& key, Kind kind, int& out) const;
    void write(const std::string& key, Kind kind, int value);
    void keepInMemory(const std::string& key, const Kept& kept, const char* failure);  // failure: "" after the first
    void moveAside(const std::string& path);

    sqlite3* db_ = nullptr;           // the file; null when it cannot even be read
    sqlite3_stmt* select_ = nullptr;  // owned prepared statements, reset after each use
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    bool open_ = false;
    bool inMemory_ = false;             // writes go to kept_, not to the file
    std::map<std::string, Kept> kept_;  // read before the file
};

}  // namespace engine
