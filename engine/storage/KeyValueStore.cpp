#include "engine/storage/KeyValueStore.h"

#ifdef __ANDROID__
#include <SDL2/SDL_system.h>  // SDL_AndroidGetInternalStoragePath
#endif

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"

namespace engine {
namespace {
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 100;         // another process holding the file must not stall start-up

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value INTEGER NOT NULL"
    ") WITHOUT ROWID";

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; true when the directory exists afterwards.
bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!isDirectory(part) && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (!isDirectory(path) && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return isDirectory(path);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Runs a statement without parameters; the first column of the first row,
// if any, goes to firstColumn. Returns the SQLite result code.
int run(sqlite3* db, const char* sql, std::string* firstColumn = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstColumn) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool isLockError(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

bool isEmptyFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// SQLite keeps its log and shared memory beside the store; something there
// that is not a file (a folder, say) makes every open fail.
std::string strayCompanion(const std::string& path) {
    for (const char* suffix : {"-shm", "-wal"}) {
        struct stat st {};
        const std::string companion = path + suffix;
        if (::lstat(companion.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return companion;
    }
    return "";
}

// A path as the path part of a file: URI, with every byte outside the unreserved set escaped.
std::string uriPath(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
}  // namespace

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore* instance = new KeyValueStore();  // lives for the whole process
    return *instance;
}

std::string KeyValueStore::defaultDataDirectory() {
    const std::string& name = getAppIdentity().dataFolder;
    std::string dir;
#ifdef __ANDROID__
    // The app's own internal storage: private to it, kept across updates.
    if (const char* internal = SDL_AndroidGetInternalStoragePath()) return internal;
    log("store: no internal storage path (%s); using the working folder", SDL_GetError());
#endif
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') {
        dir = std::string(xdg) + "/" + name;
    } else if (home && home[0] == '/') {
        dir = std::string(home) + "/.local/share/" + name;
    } else {
        dir = name + "-data";
    }
    if (!makeDirectories(dir)) log("store: cannot create the data directory %s", dir.c_str());
    return dir;
}

std::string KeyValueStore::fileName() { return getAppIdentity().storeFile; }

KeyValueStore::~KeyValueStore() { close(); }

void KeyValueStore::close() {
    finalizeStatements();
    if (db_) sqlite3_close_v2(db_);  // the last connection checkpoints and removes the WAL
    db_ = nullptr;
    path_.clear();
    open_ = false;
    inMemory_ = false;
    kept_.clear();
}

bool KeyValueStore::open(const std::string& directory) {
    close();
    std::string dir = directory.empty() ? std::string(".") : directory;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (!makeDirectories(dir)) log("store: cannot create the data directory %s", dir.c_str());
    const std::string path = dir + "/" + fileName();
    open_ = true;

    if (const std::string stray = strayCompanion(path); !stray.empty()) {
        // Moving the store aside would not help: the next file would fail the same way.
        path_ = path;
        const bool read = openForReading(path);
        log("store: %s is not a file, so %s takes no writes; %s, and this session's values are kept in memory "
            "until exit", stray.c_str(), path.c_str(), read ? "its values are read" : "nothing could be read from it");
        inMemory_ = true;
        return false;
    }
    if (isEmptyFile(path)) log("store: %s is empty (zero bytes, cut short?); starting a fresh store", path.c_str());

    OpenResult result = openFile(path);
    if (result == OpenResult::Ok) return true;
    if (result == OpenResult::Damaged) {
        moveAside(path);
        result = openFile(path);
        if (result == OpenResult::Ok) return true;
    }
    // The file takes no writes: read what it holds (unless another process
    // holds it), keep this session's values in memory so that the game still
    // behaves, and try the file again next launch.
    const bool read = result == OpenResult::Unusable && fileExists(path) && openForReading(path);
    log("store: %s cannot be used%s; %svalues are kept in memory until exit", path.c_str(),
        result == OpenResult::Locked ? " (locked by another process)" : "",
        read ? "its values are read, and this session's " : "");
    path_ = path;
    inMemory_ = true;
    return false;
}

bool KeyValueStore::openForReading(const std::string& path) {
    // Read-only first, so that a log another process left is read too; then
    // as an unchanging file, which needs no -shm or -wal beside it.
    for (const char* mode : {"mode=ro", "mode=ro&immutable=1"}) {
        const std::string uri = "file:" + uriPath(path) + "?" + mode;
        sqlite3* db = nullptr;
        std::string appId, check;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            if (run(db, "PRAGMA application_id", &appId) == SQLITE_OK && std::atoi(appId.c_str()) == getAppIdentity().storeApplicationId &&
                run(db, "PRAGMA quick_check", &check) == SQLITE_OK && check == "ok") {
                db_ = db;
                path_ = path;
                if (prepareStatements()) return true;
                finalizeStatements();
                db_ = nullptr;
            }
        }
        sqlite3_close_v2(db);
    }
    return false;
}

KeyValueStore::OpenResult KeyValueStore::openFile(const std::string& path) {
    sqlite3* db = nullptr;
    // The file header's application id marks a file as the app's own.
    const int applicationId = getAppIdentity().storeApplicationId;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string problem;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        std::string mode, appId, objects, check;
        // Each step below reads the file, so a damaged or foreign one fails here.
        if ((rc = run(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) {
            problem = "journal";
        } else if ((rc = run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) {
            problem = "synchronous";
        } else if ((rc = run(db, "PRAGMA application_id", &appId)) != SQLITE_OK ||
                   (rc = run(db, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) {
            problem = "header";
        } else if (std::atoi(appId.c_str()) == 0 && std::atoi(objects.c_str()) == 0) {
            // A new, empty file: lay out the table and mark the file as ours,
            // in one transaction so that a kill here leaves an empty file.
            char init[256];
            std::snprintf(init, sizeof init,
                          "BEGIN IMMEDIATE; %s; PRAGMA application_id=%d; PRAGMA user_version=%d; COMMIT", kCreateTable,
                          applicationId, kSchemaVersion);
            if ((rc = sqlite3_exec(db, init, nullptr, nullptr, nullptr)) != SQLITE_OK) problem = "initialising";
        } else if (std::atoi(appId.c_str()) != applicationId) {
            problem = "not a store of this game";
            rc = SQLITE_OK;
        } else if ((rc = run(db, "PRAGMA quick_check", &check)) != SQLITE_OK || check != "ok") {
            problem = "integrity check";
        }
        if (mode != "wal" && problem.empty()) log("store: %s runs without WAL (journal mode %s)", path.c_str(), mode.c_str());
    } else {
        problem = "open";
    }

    if (problem.empty() && sqlite3_db_readonly(db, "main") == 1) {
        problem = "read-only";  // SQLite opened a write-protected file for reading only
        rc = SQLITE_READONLY;
    }
    if (problem.empty()) {
        db_ = db;
        path_ = path;
        if (prepareStatements()) return OpenResult::Ok;
        finalizeStatements();
        db_ = nullptr;
        path_.clear();
        problem = "schema";
        rc = sqlite3_errcode(db);
    }
    sqlite3_close_v2(db);
    if (isLockError(rc)) return OpenResult::Locked;
    if (problem == "open" || (rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY) {
        return OpenResult::Unusable;  // no file we could move aside, or a folder we cannot write to
    }
    log("store: %s is damaged or not ours (%s: %s); moving it aside and starting fresh", path.c_str(),
        problem.c_str(), rc == SQLITE_OK ? "unexpected content" : sqlite3_errstr(rc));
    return OpenResult::Damaged;
}

void KeyValueStore::moveAside(const std::string& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string aside = path + ".broken-" + stamp;
    for (int n = 2; fileExists(aside) && n < 1000; ++n) aside = path + ".broken-" + stamp + "-" + std::to_string(n);

    if (fileExists(path) && std::rename(path.c_str(), aside.c_str()) != 0) {
        // Renaming failed (read-only folder?): the fresh open will fail too
        // and the session falls back to memory.
        log("store: cannot move %s aside (%s)", path.c_str(), std::strerror(errno));
        return;
    }
    // A stale WAL would be replayed into the fresh file; it goes with it.
    const std::string wal = path + "-wal";
    if (fileExists(wal)) std::rename(wal.c_str(), (aside + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
}

bool KeyValueStore::prepareStatements() {
    finalizeStatements();
    return sqlite3_prepare_v2(db_, "SELECT kind, value FROM kv WHERE key = ?1", -1, &select_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_,
                              "INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3)"
                              " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                              -1, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &delete_, nullptr) == SQLITE_OK;
}

void KeyValueStore::finalizeStatements() {
    sqlite3_finalize(select_);  // finalize(nullptr) is a no-op
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = upsert_ = delete_ = nullptr;
}

bool KeyValueStore::read(const std::string& key, Kind kind, int& out) const {
    if (auto kept = kept_.find(key); kept != kept_.end()) {
        if (kept->second.removed || kept->second.kind != kind) return false;
        out = kept->second.value;
        return true;
    }
    if (!select_) return false;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = false;
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW && sqlite3_column_int(select_, 0) == static_cast<int>(kind) &&
        sqlite3_column_type(select_, 1) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(select_, 1);
        if (v >= INT_MIN && v <= INT_MAX) {
            out = static_cast<int>(v);
            found = true;
        }
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        log("store: cannot read %s (%s)", key.c_str(), sqlite3_errmsg(db_));
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return found;
}

void KeyValueStore::keepInMemory(const std::string& key, const Kept& kept, const char* failure) {
    if (!inMemory_) {
        log("store: %s takes no writes (%s: %s); this session's values are kept in memory until exit",
            path_.c_str(), key.c_str(), failure);
        inMemory_ = true;  // no more writes to the file: each would fail again, some after a wait
    }
    kept_[key] = kept;
}

void KeyValueStore::write(const std::string& key, Kind kind, int value) {
    if (!open_) {
        log("store: not open; %s is not written", key.c_str());
        return;
    }
    if (inMemory_ || !upsert_) {
        keepInMemory(key, Kept{kind, value, false}, "not open");
        return;
    }
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(kind));
    sqlite3_bind_int(upsert_, 3, value);
    if (sqlite3_step(upsert_) != SQLITE_DONE) {
        const std::string failure = sqlite3_errmsg(db_);
        keepInMemory(key, Kept{kind, value, false}, failure.c_str());
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

bool KeyValueStore::getBool(const std::string& key, bool def) const {
    int v = 0;
    return read(key, Kind::Bool, v) ? v != 0 : def;
}

int KeyValueStore::getInt(const std::string& key, int def) const {
    int v = 0;
    return read(key, Kind::Int, v) ? v : def;
}

void KeyValueStore::setBool(const std::string& key, bool value) { write(key, Kind::Bool, value ? 1 : 0); }

void KeyValueStore::setInt(const std::string& key, int value) { write(key, Kind::Int, value); }

void KeyValueStore::remove(const std::string& key) {
    if (!open_) return;
    if (inMemory_ || !delete_) {
        keepInMemory(key, Kept{Kind::Int, 0, true}, "not open");
        return;
    }
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(delete_) != SQLITE_DONE) {
        const std::string failure = sqlite3_errmsg(db_);
        keepInMemory(key, Kept{Kind::Int, 0, true}, failure.c_str());
    }
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
}

bool KeyValueStore::contains(const std::string& key) const {
    int v = 0;
    return read(key, Kind::Bool, v) || read(key, Kind::Int, v);
}

std::vector<KeyValueStore::Entry> KeyValueStore::entries() const {
    std::map<std::string, Entry> found;
    sqlite3_stmt* stmt = nullptr;
    if (db_ && sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM kv ORDER BY key", -1, &stmt, nullptr) != SQLITE_OK) {
        log("store: cannot list the keys (%s)", sqlite3_errmsg(db_));
    }
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(stmt, 0);
        const int kind = sqlite3_column_int(stmt, 1);
        if (!key || (kind != static_cast<int>(Kind::Bool) && kind != static_cast<int>(Kind::Int))) continue;
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v < INT_MIN || v > INT_MAX) continue;
        const std::string name = reinterpret_cast<const char*>(key);
        found[name] = Entry{name, kind == static_cast<int>(Kind::Bool), static_cast<int>(v)};
    }
    sqlite3_finalize(stmt);  // finalize(nullptr) is a no-op
    for (const auto& [key, kept] : kept_) {
        if (kept.removed)
            found.erase(key);
        else
            found[key] = Entry{key, kept.kind == Kind::Bool, kept.value};
    }
    std::vector<Entry> out;
    for (auto& entry : found) out.push_back(std::move(entry.second));
    return out;
}

}  // namespace engine
