#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

#include <cstdint>  // INT32_MAX, the largest file read whole
#include <fstream>

#include "engine/base/Log.h"

namespace engine {
namespace {
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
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
    auto hit = cache_.find(name);
    if (hit != cache_.end()) return hit->second;

    std::string found;
    for (const std::string& sp : searchPaths_) {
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
    if (!readFile(path, out)) {
        log("FileUtils: cannot open %s", path.c_str());
        return false;
    }
    return true;
}

bool FileUtils::readFile(const std::string& fullPath, std::string& out) {
    // One read of the whole file: streaming it through a buffer or byte-wise
    // iterators costs more than the inflate of a small picture.
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    const std::streamoff length = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (length < 0 || length > std::streamoff(INT32_MAX)) return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    in.seekg(0);
    in.read(&bytes[0], length);
    if (!in) return false;
    out = std::move(bytes);
    return true;
}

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
