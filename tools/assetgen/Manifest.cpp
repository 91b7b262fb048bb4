// The manifest check: every name the game loads must have been made.
// Design note: a name is looked up the way the game finds files (the search
// folders of core/SearchFolders.h, then the tree root), so files that other
// steps put into the tree count too. Dress-up pictures still drawn as
// placeholders only warn, so the build never fails for want of that art.
#include <filesystem>
#include <fstream>

#include "Generator.h"
#include "core/SearchFolders.h"

bool checkManifest(Generator& gen, const std::string& manifestPath) {
    std::ifstream in(manifestPath);
    if (!in) {
        gen.fail("cannot read " + manifestPath);
        return false;
    }
    const std::set<std::string> made = gen.producedNames();
    bool ok = true;
    int placeholders = 0, names = 0;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        ++names;
        auto inTree = [&](const std::string& dir) {
            std::error_code ec;
            return std::filesystem::is_regular_file(gen.outDir() + "/" + dir + line, ec);
        };
        bool found = made.count(line) > 0;
        for (const char* dir : kAssetSearchFolders) found = found || inTree(std::string(dir) + "/");
        found = found || inTree("");
        if (!found) {
            gen.fail("manifest name not produced: " + line);
            ok = false;
        } else if (gen.isPlaceholder(line)) {
            ++placeholders;
        }
    }
    if (placeholders > 0)
        gen.warn(std::to_string(placeholders) + " dress-up pictures are still placeholders (no SVG in art/dressup/)");
    if (names == 0) {
        gen.fail(manifestPath + " lists no names");
        ok = false;
    }
    return ok;
}
