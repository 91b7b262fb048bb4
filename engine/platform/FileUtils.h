// Finds asset files. A relative name is tried under each search path in
// order (each path itself relative to the resource root unless absolute),
// then as given under the resource root, then as given. The first file that
// exists wins; results are cached until the paths change. Every asset is
// read through SDL's file reader (SDL_RWops), which on Android reads from the
// package's assets and elsewhere from the file system.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

struct SDL_RWops;

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // The folder that relative names and search paths start from ("" = cwd).
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return root_; }
    void addSearchPath(const std::string& path);  // appended after the others
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of an existing file, or "" when none is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Whole file contents; false (and a log line) when it cannot be read.
    bool getContents(const std::string& name, std::string& out) const;
    // The whole file at fullPath in one read through SDL's file reader, with
    // no search paths and no cache, so decode workers may call it; false (no
    // log line, the reason in error) when it cannot be read, is a folder or
    // gives fewer bytes than its size.
    static bool readFile(const std::string& fullPath, std::string& out, std::string* error = nullptr);
    // SDL's reader on the file at fullPath (inside the package on Android, on
    // disk elsewhere) for the decoders that stream: sounds and fonts. Null,
    // the reason in error, for a folder or a file that cannot be opened.
    static SDL_RWops* openFile(const std::string& fullPath, std::string* error = nullptr);
    // A picture or data file named inside another file: folder/name when that
    // file exists, else name as given, for the search paths. An absolute name
    // or an empty folder gives name. Every loader and the prefetch lister use
    // this, so a page prefetches exactly what its loaders will open.
    std::string pathBeside(const std::string& name, const std::string& folder) const;
    static std::string directoryOf(const std::string& path);  // without the last '/'; "" when there is none

    void reset();  // no search paths, no root

private:
    std::string root_;
    std::vector<std::string> searchPaths_;
    mutable std::unordered_map<std::string, std::string> cache_;
};

}  // namespace engine
