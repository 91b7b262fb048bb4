/*
 * Turns asset names into paths and reads the files behind them whole. getContents resolves a name
 * with fullPathForFilename, then passes the path to readFile, which opens it through openFile. The
 * lookups share the root, the search paths and cache_, and every change to the first two empties
 * the cache, because stored paths were built from the old settings. cache_ has no lock, so lookups
 * belong on one thread; the static readers touch none of this state and take a path already
 * resolved.
 */
#include "engine/platform/FileUtils.h"

#include <SDL2/SDL_rwops.h>
#include <sys/stat.h>

#include <cstdint>  // INT32_MAX, the largest file read whole

#include "engine/base/Log.h"

namespace engine {
namespace {
bool isRegularFile(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
#ifdef __ANDROID__
    // A relative name that is no file on disk may sit in the package's
    // assets, which only SDL's reader can see into.
    if (path[0] != '/') {
        // Opened only to learn whether the asset exists, then closed at once.
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
            SDL_RWclose(rw);
            return true;
        }
    }
#endif
    return false;
}
// An empty dir leaves name as it is, so with no root set a relative name stays relative to the
// working directory. "hd" and "hd/" both give "hd/a.png".
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}
bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }
}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();  // lives for the whole process
    return *instance;
}

void FileUtils::setResourceRoot(const std::string& root) {
    root_ = root;
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(path);
    cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    cache_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return isRegularFile(name) ? name : "";
    // A hit is returned without asking the disk again.
    auto hit = cache_.find(name);
    if (hit != cache_.end()) return hit->second;

    std::string found;
    for (const std::string& sp : searchPaths_) {
        // With root "/game", search path "hd" and name "a.png" this tries "/game/hd/a.png"; a
        // search path "/mnt" skips the root and tries "/mnt/a.png".
        const std::string dir = isAbsolute(sp) ? sp : join(root_, sp);
        const std::string candidate = join(dir, name);
        if (isRegularFile(candidate)) {
            found = candidate;
            break;
        }
    }
    if (found.empty() && isRegularFile(join(root_, name))) found = join(root_, name);
    if (found.empty() && isRegularFile(name)) found = name;
    if (!found.empty()) cache_[name] = found;  // misses are not cached: files may appear later
    return found;
}

bool FileUtils::getContents(const std::string& name, std::string& out) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: file not found: %s", name.c_str());
        return false;
    }
    std::string why;
    if (!readFile(path, out, &why)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// The caller owns the returned reader and must close it with SDL_RWclose.
SDL_RWops* FileUtils::openFile(const std::string& fullPath, std::string* error) {
    auto fail = [&](const std::string& why) -> SDL_RWops* {
        if (error) *error = why;
        return nullptr;
    };
    if (fullPath.empty()) return fail("no file named");
    // A failed stat is not an error here: a packaged Android asset has no entry on disk, so SDL
    // gets to try it.
    struct stat st {};
    // A folder opens for reading on some systems and then reads as nothing.
    if (::stat(fullPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail("not a file");
    SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");  // the package's assets on Android, the disk elsewhere
    if (!rw) return fail(SDL_GetError());
    return rw;
}

bool FileUtils::readFile(const std::string& fullPath, std::string& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // openFile has already put the reason in error, so a plain false is enough.
    SDL_RWops* rw = openFile(fullPath, error);
    if (!rw) return false;
    // One read of the whole file: streaming it through a buffer costs more
    // than the inflate of a small picture.
    const Sint64 length = SDL_RWsize(rw);
    if (length < 0 || length > Sint64(INT32_MAX)) {
        SDL_RWclose(rw);
        return fail(length < 0 ? "its size cannot be told" : "larger than 2 GB");
    }
    // Filled apart from out, so a short read leaves the caller's string unchanged.
    std::string bytes(static_cast<size_t>(length), '\0');
    // An empty file skips the read; 0 then equals its length, and the call succeeds with an empty
    // out.
    const size_t got = length > 0 ? SDL_RWread(rw, &bytes[0], 1, static_cast<size_t>(length)) : 0;
    SDL_RWclose(rw);
    if (got != static_cast<size_t>(length))
        return fail("read " + std::to_string(got) + " of " + std::to_string(length) + " bytes");
    out = std::move(bytes);
    return true;
}

// The result is still a name to look up, not a full path: "a.png" with folder "fx" gives
// "fx/a.png" when the search paths, the root or the working directory hold it.
std::string FileUtils::pathBeside(const std::string& name, const std::string& folder) const {
    if (name.empty() || folder.empty() || isAbsolute(name)) return name;
    const std::string beside = join(folder, name);
    return isFileExist(beside) ? beside : name;
}

std::string FileUtils::directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void FileUtils::reset() {
    root_.clear();
    searchPaths_.clear();
    cache_.clear();
}

}  // namespace engine
