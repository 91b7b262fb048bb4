// Feeds arbitrary bytes to LayoutReader::listPictures as a layout file (which
// the prefetch reads before a page is built). The file lists itself as a
// nested layout when it likes, and names a particle file that exists, so the
// nesting guards and the property-list path are reached. Nothing may crash,
// leak or overflow.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/formats/LayoutReader.h"
#include "engine/platform/FileUtils.h"

namespace {
std::string& folder() {
    static std::string dir;
    return dir;
}

void setUpOnce() {
    if (!folder().empty()) return;
    engine::setLogSink([](const std::string&) {});
    std::string pattern = (std::filesystem::temp_directory_path() / "salon-listfuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder() = pattern;
    std::ofstream(pattern + "/p.plist") << "<plist version=\"1.0\"><dict><key>textureFileName</key>"
                                           "<string>t.png</string></dict></plist>";
    engine::FileUtils::getInstance().addSearchPath(pattern);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder(), ignored);
    });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    {
        std::ofstream out(folder() + "/fuzz.csb", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto pictures = engine::LayoutReader::listPictures("fuzz.csb");
    for (const std::string& p : pictures)
        if (p.empty()) std::abort();  // names are never empty
    return 0;
}
