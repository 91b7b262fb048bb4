// soundgen: synthesises every sound and tune the game plays and writes them
// as MP3 files under the asset folder given on the command line.
// Design note: recipes are independent and seeded, so they run on a small
// thread pool and the files come out byte-identical on every build.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Mp3Encoder.h"
#include "tools/soundgen/Tunes.h"

namespace {

using namespace soundgen;

struct Recipe {
    const char* path;  // under the asset folder, as the game asks for it
    Sound (*make)();
    int kbps;
};

// Music first: the longest jobs start first on the pool.
const Recipe kRecipes[] = {
    {"sound/bg1.mp3", makeTuneBouncy, 160},
    {"sound/bg2.mp3", makeTuneLilting, 160},
    {"sound/hecai.mp3", makeCheer, 96},
    {"sound/pentou.mp3", makeShowerLoop, 96},
    {"sound/chuifengji.mp3", makeDryerLoop, 96},
    {"sound/penshui.mp3", makeSprayLoop, 96},
    {"sound/jiandao.mp3", makeScissorsLoop, 96},
    {"sound/click_btn.mp3", makeClick, 96},
    {"apps/click_btn.mp3", makeClick, 96},
    {"sound/anniuA.mp3", makePickUp, 96},
    {"sound/doudou.mp3", makeBubblePop, 96},
    {"sound/lingling.mp3", makeChime, 96},
    {"sound/dress.mp3", makeSparkleSwish, 96},
    {"sound/xiao.mp3", makeGiggle, 96},
    {"sound/daojuchuxian.mp3", makeWhoosh, 96},
    {"sound/panzi.mp3", makePlateClink, 96},
    {"sound/gaizhang.mp3", makeStampThud, 96},
    {"sound/x.mp3", makeSparkle, 96},
    {"sound/xiangji.mp3", makeShutter, 96},
    {"yinsizhengce_res/tanchukuang.mp3", makePopUp, 96},
    {"sound/shutoufa.mp3", makeComb, 96},
};

// True when `path` already holds exactly `bytes`.
bool sameContents(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return old == bytes;
}

// Writes through a temporary name so a reader never sees half a file; an
// unchanged file is left alone so its time stamp does not move.
bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (sameContents(path, bytes)) return true;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

#ifdef SOUNDGEN_LISTED_FILES
// The build lists the files soundgen makes (its byproducts); false, naming
// each difference, when the recipes write another set.
bool recipesMatchTheBuild() {
    std::set<std::string> listed, written;
    const std::string all = SOUNDGEN_LISTED_FILES;
    for (size_t start = 0; start <= all.size();) {
        const size_t comma = std::min(all.find(',', start), all.size());
        if (comma > start) listed.insert(all.substr(start, comma - start));
        start = comma + 1;
    }
    for (const Recipe& r : kRecipes) written.insert(r.path);
    bool same = true;
    for (const std::string& path : listed)
        if (!written.count(path)) {
            std::fprintf(stderr, "soundgen: %s is listed in tools/soundgen/CMakeLists.txt but has no recipe\n", path.c_str());
            same = false;
        }
    for (const std::string& path : written)
        if (!listed.count(path)) {
            std::fprintf(stderr, "soundgen: %s has a recipe but is not listed in tools/soundgen/CMakeLists.txt\n", path.c_str());
            same = false;
        }
    return same;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <asset-folder>\n");
        return 2;
    }
#ifdef SOUNDGEN_LISTED_FILES
    if (!recipesMatchTheBuild()) return 1;
#endif
    const std::filesystem::path root = argv[1];
    const size_t count = sizeof(kRecipes) / sizeof(kRecipes[0]);
    std::vector<std::string> lines(count);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};

    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            const Recipe& r = kRecipes[i];
            Sound sound = r.make();
            Mp3Result mp3 = encodeMp3(sound, r.kbps);
            char line[256];
            if (mp3.bytes.empty() || !writeFile(root / r.path, mp3.bytes)) {
                std::snprintf(line, sizeof line, "soundgen: %s: %s", r.path,
                              mp3.error.empty() ? "cannot write the file" : mp3.error.c_str());
                failed = true;
            } else {
                double peak = std::max<double>(peakOf(sound.pcm), 1e-9);
                std::snprintf(line, sizeof line, "  %-34s %6.2f s  peak %6.1f dBFS  %7zu bytes%s", r.path,
                              sound.pcm.size() / 44100.0, 20.0 * std::log10(peak), mp3.bytes.size(),
                              sound.loop ? "  loop" : "");
            }
            lines[i] = line;
        }
    };
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();

    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    return failed ? 1 : 0;
}
