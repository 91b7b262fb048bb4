// A fresh folder under the system temp dir for one test or fixture, removed
// with everything in it when it goes. Shared by every test area.
#pragma once

#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

class ScratchDir {
public:
    // prefix names the folder, so a leftover one tells which tests made it.
    explicit ScratchDir(const std::string& prefix = "salon") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes text to a file under the folder, making the folders on its way;
    // returns the file's full path.
    std::string write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path target = file(relative);
        std::error_code ignored;
        std::filesystem::create_directories(target.parent_path(), ignored);
        std::ofstream(target, std::ios::binary) << text;
        return target.string();
    }

private:
    std::string path_;
};

}  // namespace testsupport
