// Tests of the generated asset tree in build/assets: what the game will load
// must exist, be a PNG, and fit the rig that places it.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "engine/Director.h"
#include "engine/platform/FileUtils.h"
#include "stages/salon/MakeHairLevelTable.h"

namespace {

// Checks the generated assets by reading them back and comparing them with their sources: the
// manifest, the rig, the palette and the level table. The fixture points the shared FileUtils at
// the asset tree, so names are resolved by the engine's own search, and resets it and the Director
// around each test so that no state carries over. Where only the size matters the PNG header is
// read directly; where colour or alpha matters SDL decodes the picture. The helpers return an
// empty or zero value for a file they cannot read, which the tests then have to notice.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts out as not ok, so each early return in pngHeader reports a bad file; -1 is no PNG colour
// type.
struct PngSize {
    bool ok = false;
    uint32_t width = 0, height = 0;
    int colourType = -1;
};

// PNG stores its integers with the highest byte first: 00 00 03 00 gives 768. Each char passes
// through uint8_t because a negative char would otherwise spread its sign into the higher bytes.
// The caller must make sure that at + 3 lies inside the string.
uint32_t be32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// The PNG signature, then an IHDR chunk first, as every decoder expects.
PngSize pngHeader(const std::string& bytes) {
    static const char kSig[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    PngSize s;
    // 33 bytes are the signature (8) and a whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4. This keeps the fixed offsets below in range. The signature needs its explicit length
    // because the array has no terminating zero.
    if (bytes.size() < 33 || bytes.compare(0, 8, std::string(kSig, 8)) != 0) return s;
    if (be32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0) return s;
    s.width = be32(bytes, 16);
    s.height = be32(bytes, 20);
    // The IHDR data starts at 16: width 4, height 4, bit depth 1, then the colour type at 25.
    s.colourType = uint8_t(bytes[25]);
    // Catches a file that was cut off before its end chunk; pixels and checksums are not looked
    // at.
    s.ok = bytes.find("IEND") != std::string::npos;
    return s;
}

// Gives one name per line, leaving out empty lines and those starting with "#". A manifest that
// cannot be read gives an empty list, and a loop over that list checks nothing.
std::vector<std::string> manifestNames() {
    std::vector<std::string> names;
    std::istringstream in(readFile(std::string(SALON_ASSET_SOURCES) + "/manifest.txt"));
    std::string line;
    while (std::getline(in, line)) {
        // Stripped before the empty test, so a blank line with a Windows line ending counts as
        // blank too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}


struct Rgba {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // 4 bytes a pixel
    // A point outside the picture counts as clear, so callers can probe neighbours and canvas
    // points without checking bounds. In a picture 10 wide, the alpha of (3, 2) is byte (2 * 10 +
    // 3) * 4 + 3 = 95.
    uint8_t alpha(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : px[(y * w + x) * 4 + 3]; }
};

Rgba loadRgba(const std::string& path) {
    Rgba out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    // On failure the width stays 0, which the tests assert against before they look at pixels.
    if (!loaded) return out;
    // This format has the bytes in the order R, G, B, A on every platform, which the fixed offsets
    // 0 to 3 rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return out;
    out.w = rgba->w;
    out.h = rgba->h;
    out.px.resize(size_t(out.w) * out.h * 4);
    // Copied row by row because SDL may pad its rows: pitch can be larger than 4 bytes times the
    // width.
    for (int y = 0; y < out.h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, out.w * 4, &out.px[size_t(y) * out.w * 4]);
    SDL_FreeSurface(rgba);
    return out;
}

// A missing or broken file leaves a document that is not an object, so check IsObject before using
// a member.
rapidjson::Document readRig() {
    rapidjson::Document rig;
    rig.Parse(readFile(std::string(SALON_ASSET_SOURCES) + "/art/girl/rig.json").c_str());
    return rig;
}

// The rig box [x, y, w, h] of a layer (at a length for hair).
std::vector<int> rigBox(const rapidjson::Document& rig, const std::string& layer, const char* length = nullptr) {
    for (const auto& l : rig["layers"].GetArray()) {
        if (layer != l["name"].GetString()) continue;
        // Hair layers hold one box for each length, other layers a single one, so the length must
        // be given for hair and left out otherwise.
        const auto& b = length ? l["box"][length] : l["box"];
        return {b[0].GetInt(), b[1].GetInt(), b[2].GetInt(), b[3].GetInt()};
    }
    // An unknown layer gives an empty box at the origin, not a failure.
    return {0, 0, 0, 0};
}

class AssetTree : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        auto& files = engine::FileUtils::getInstance();
        files.reset();
        files.setResourceRoot(SALON_ASSET_TREE);
        // With these paths a name can be found inside one of the three folders without naming the
        // folder.
        for (const char* dir : {"common", "sound", "particle"}) files.addSearchPath(dir);
    }
    void TearDown() override {
        engine::FileUtils::getInstance().reset();
        engine::Director::getInstance()->reset();
    }
    // Size of a picture found the way the game finds it; fails the test when absent.
    PngSize sizeOf(const std::string& name) {
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(name);
        EXPECT_FALSE(path.empty()) << name << " is not in the asset tree";
        // A missing picture has already failed the test; the zero size lets the caller go on to
        // its other names.
        return path.empty() ? PngSize{} : pngHeader(readFile(path));
    }
};

bool endsWith(const std::string& s, const std::string& suffix) {
    // The length test comes first, as the subtraction would wrap round for a string shorter than
    // the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every manifest name is found the way the game finds files and is a valid
// file of its kind: pictures are RGBA PNGs of a sensible size ("hei.png" is
// the one deliberately tiny picture, 10 x 10), particle files are XML
// property lists, skeleton files are JSON and layouts JSON documents of version 1.
TEST_F(AssetTree, EveryManifestNameIsAValidFileOfItsKind) {
    const auto names = manifestNames();
    // Without a lower bound an empty or shortened manifest would pass, since the loop would have
    // little or nothing to check.
    ASSERT_GE(names.size(), 469u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(name);
        ASSERT_FALSE(path.empty()) << name << " is not in the asset tree";
        const std::string bytes = readFile(path);
        if (endsWith(name, ".plist")) {
            EXPECT_NE(bytes.find("<plist"), std::string::npos);
            EXPECT_NE(bytes.find("<key>textureFileName</key>"), std::string::npos);
        } else if (endsWith(name, ".csb")) {  // layouts are JSON documents of version 1
            rapidjson::Document doc;
            doc.Parse(bytes.c_str(), bytes.size());
            ASSERT_FALSE(doc.HasParseError());
            ASSERT_TRUE(doc.IsObject());
            EXPECT_TRUE(doc.HasMember("version") && doc["version"].IsInt() && doc["version"].GetInt() == 1);
        } else if (endsWith(name, ".json")) {
            rapidjson::Document doc;
            doc.Parse(bytes.c_str(), bytes.size());
            EXPECT_FALSE(doc.HasParseError());
            EXPECT_TRUE(doc.IsObject());
        } else {
            // Any other ending is taken for a picture, so a new kind of file in the manifest needs
            // its own branch above.
            const PngSize s = pngHeader(bytes);
            ASSERT_TRUE(s.ok) << "not a PNG";
            EXPECT_TRUE(s.colourType == 6 || s.colourType == 2) << "RGBA, or RGB for a fully opaque picture";
            EXPECT_GE(s.width, 10u);
            EXPECT_GE(s.height, 10u);
            EXPECT_LE(s.width, 1024u);
            EXPECT_LE(s.height, 1024u);
        }
    }
}

TEST_F(AssetTree, ParticleTexturesSitNextToTheirFiles) {
    for (const std::string& name : manifestNames()) {
        if (!endsWith(name, ".plist")) continue;
        SCOPED_TRACE(name);
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(name);
        const std::string bytes = readFile(path);
        const size_t key = bytes.find("<key>textureFileName</key>");
        ASSERT_NE(key, std::string::npos);
        // The value follows its key in a property list, so the first string after the key is the
        // texture name; 8 is the length of "<string>".
        const size_t open = bytes.find("<string>", key) + 8, close = bytes.find("</string>", key);
        const std::string texture = bytes.substr(open, close - open);
        // The name is resolved against the particle file's own folder, not through the search
        // paths.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(path).parent_path() / texture));
    }
}

TEST_F(AssetTree, PicturesHaveTheSizeOfTheirRigBox) {
    rapidjson::Document rig;
    rig.Parse(readFile(std::string(SALON_ASSET_SOURCES) + "/art/girl/rig.json").c_str());
    ASSERT_TRUE(rig.IsObject() && rig.HasMember("layers"));
    // A box is [x, y, w, h]; only the last two say how large the picture must be.
    auto boxOf = [](const rapidjson::Value& box) { return std::make_pair(box[2].GetUint(), box[3].GetUint()); };
    struct Case {
        std::string name;
        std::pair<unsigned, unsigned> box;
    };
    std::vector<Case> cases;
    const char* lengths[3] = {"duan", "zhong", "chang"};
    for (const auto& layer : rig["layers"].GetArray()) {
        const std::string name = layer["name"].GetString();
        // A layer with a "part" is hair, and its expected size depends on the length. Each such
        // layer adds 3 lengths x 3 styles x 3 colours = 27 cases.
        if (layer.HasMember("part")) {
            const std::string family = layer["family"].GetString();
            for (int l = 0; l < 3; ++l) {
                const std::string L = lengths[l];
                for (const char* style : {"zhi", "da", "xiao"}) {
                    for (int c : {1, 10, 12}) {
                        // The back hair has its own folder with the length in the file name:
                        // "3/hou/duan_zhi1.png", against "3/duan/youqian_zhi1.png" for the family
                        // "youqian".
                        const std::string file = family == "hou" ? "3/hou/" + L + "_" + style + std::to_string(c)
                                                                 : "3/" + L + "/" + family + "_" + style + std::to_string(c);
                        cases.push_back({file + ".png", boxOf(layer["box"][lengths[l]])});
                    }
                }
            }
        } else if (name == "ren") {
            // Both folders hold these three pictures, and both sets must fit the same box.
            for (int n = 1; n <= 3; ++n) {
                cases.push_back({"2/3/ren" + std::to_string(n) + ".png", boxOf(layer["box"])});
                cases.push_back({"1/3/ren" + std::to_string(n) + ".png", boxOf(layer["box"])});
            }
        } else {
            for (int n : {1, 7, 12}) cases.push_back({"2/1/" + name + std::to_string(n) + ".png", boxOf(layer["box"])});
        }
    }
    // The box for these pictures stands beside the layer list in the rig, so the loop above does
    // not reach it.
    for (int n = 1; n <= 3; ++n) cases.push_back({"1/3/zhayan" + std::to_string(n) + ".png", boxOf(rig["yanpi"]["box"])});
    // Guards against a rig that lists too few layers, which would leave the comparison below with
    // little to do.
    ASSERT_GT(cases.size(), 90u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PngSize s = sizeOf(c.name);
        EXPECT_EQ(s.width, c.box.first);
        EXPECT_EQ(s.height, c.box.second);
    }
}

TEST_F(AssetTree, ListIconsAndTargetCardsShareOneSize) {
    std::vector<std::string> icons = {"clear.png", "2/2/fuse_ui01.png", "2/2/fuse_ui03.png"};
    for (const char* kind : {"yifu", "toushi", "xianglian", "erhuan", "yanse"})
        for (int n : {1, 12}) icons.push_back(std::string("2/2/") + kind + "_ui" + std::to_string(n) + ".png");
    const PngSize first = sizeOf(icons[0]);
    // Only the first icon is held to a range, 100 to 120; the others must match it exactly.
    EXPECT_NEAR(first.width, 110u, 10u);
    for (const auto& name : icons) {
        SCOPED_TRACE(name);
        const PngSize s = sizeOf(name);
        EXPECT_EQ(s.width, first.width);
        EXPECT_EQ(s.height, first.height);
    }
    const PngSize card = sizeOf("3/yangshi1.png");
    EXPECT_GT(card.height, card.width) << "target cards are portrait";
    for (const MAKEHAIR_TARGET& t : kMakeHairTargets) {
        const PngSize s = sizeOf("3/yangshi" + std::to_string(t.level) + ".png");
        EXPECT_EQ(s.width, card.width);
        EXPECT_EQ(s.height, card.height);
    }
}

// The centre of every dye swatch is the palette's base colour of that number.
TEST_F(AssetTree, DyeSwatchesShowThePaletteColours) {
    rapidjson::Document palette;
    palette.Parse(readFile(std::string(SALON_ASSET_SOURCES) + "/palette.json").c_str());
    ASSERT_TRUE(palette.IsObject() && palette.HasMember("hair") && palette["hair"].Size() == 12);
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        const std::string path =
            engine::FileUtils::getInstance().fullPathForFilename("2/2/yanse_ui" + std::to_string(n) + ".png");
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        // The row offset uses pitch, which counts bytes, and the column offset uses 4 bytes a
        // pixel. In a picture of 110 x 110 this is the pixel at row 55, column 55.
        const auto* px = static_cast<const uint8_t*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch + (rgba->w / 2) * 4;
        unsigned expected = 0;
        // Reads the six digits as one number, which the shifts below split up: "#8040c0" gives
        // 128, 64 and 192.
        std::sscanf(palette["hair"][n - 1]["base"].GetString(), "#%6x", &expected);
        EXPECT_EQ(px[0], (expected >> 16) & 0xff);
        EXPECT_EQ(px[1], (expected >> 8) & 0xff);
        EXPECT_EQ(px[2], expected & 0xff);
        EXPECT_EQ(px[3], 255);
        SDL_FreeSurface(rgba);
    }
}

// The game draws pictures scaled with straight alpha, so a clear pixel next to
// a visible one is sampled with it: it must carry that neighbour's colour, or
// a dark ring shows round soft edges (closed eyes, foam, balloons, hair).
TEST_F(AssetTree, ClearEdgePixelsCarryTheirNeighboursColour) {
    for (const char* name : {"1/3/zhayan1.png", "1/3/zhayan3.png", "1/paopao.png", "1/tou/faqian_2.png",
                             "stepend/qiqiu1.png", "1/shuye1.png"}) {
        SCOPED_TRACE(name);
        const Rgba image = loadRgba(engine::FileUtils::getInstance().fullPathForFilename(name));
        ASSERT_GT(image.w, 0);
        int edges = 0, dark = 0;
        for (int y = 0; y < image.h; ++y)
            for (int x = 0; x < image.w; ++x) {
                if (image.alpha(x, y) != 0) continue;
                unsigned long sum[3] = {0, 0, 0}, total = 0;
                // Covers the pixel and its eight neighbours. The pixel itself is clear, so the
                // alpha test below leaves it out, as it does points beyond the border.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const unsigned a = image.alpha(x + dx, y + dy);
                        if (a == 0) continue;
                        const uint8_t* n = &image.px[(size_t(y + dy) * image.w + (x + dx)) * 4];
                        // Weighted by alpha, so a nearly clear neighbour counts for little in the
                        // expected colour.
                        for (int c = 0; c < 3; ++c) sum[c] += n[c] * a;
                        total += a;
                    }
                // With no visible neighbour the colour of this pixel is left unchecked.
                if (total == 0) continue;
                ++edges;
                const uint8_t* p = &image.px[(size_t(y) * image.w + x) * 4];
                // Adding half the total rounds the mean to the nearest value, and a difference of
                // 1 is allowed. Neighbours of 200 at alpha 255 and 100 at alpha 51 give (56100 +
                // 153) / 306 = 183, so 182 to 184 pass. The break counts a pixel once, however
                // many channels are off.
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(p[c]) - int((sum[c] + total / 2) / total)) > 1) {
                        ++dark;
                        break;
                    }
            }
        // A picture without any such pixel would otherwise pass without having been tested.
        EXPECT_GT(edges, 0);
        EXPECT_EQ(dark, 0) << "of " << edges << " clear edge pixels";
    }
}

// With all five parts in one state the hair is one head of hair: the two
// front pictures (one of them mirrored, as the game shows part 1) cover the
// whole crown with no gap at the parting, and the back hair has no hole.
TEST_F(AssetTree, HairPartsJoinWithoutGaps) {
    const rapidjson::Document rig = readRig();
    ASSERT_TRUE(rig.IsObject() && rig.HasMember("layers"));
    const char* lengths[3] = {"duan", "zhong", "chang"};
    auto& files = engine::FileUtils::getInstance();
    for (const char* length : lengths) {
        for (const char* style : {"zhi", "da", "xiao"}) {
            SCOPED_TRACE(std::string(length) + "_" + style);
            const Rgba front = loadRgba(files.fullPathForFilename(std::string("3/") + length + "/youqian_" + style + "1.png"));
            const Rgba back = loadRgba(files.fullPathForFilename(std::string("3/hou/") + length + "_" + style + "1.png"));
            ASSERT_GT(front.w, 0);
            ASSERT_GT(back.w, 0);
            // The boxes place the pictures on one common canvas; taking off a box's x and y turns
            // a canvas point into a picture point.
            const auto b1 = rigBox(rig, "hair1", length), b2 = rigBox(rig, "hair2", length);
            const auto b5 = rigBox(rig, "hair5", length);
            auto frontAlpha = [&](int x, int y) {
                const uint8_t right = front.alpha(x - b2[0], y - b2[1]);
                // Mirroring swaps the columns within the box: with x 200 and width 100, canvas
                // column 200 reads picture column 99 and 299 reads 0.
                const uint8_t left = front.alpha(b1[0] + b1[2] - 1 - x, y - b1[1]);  // part 1, mirrored
                // One of the two pictures is enough to cover a point, so the higher alpha decides.
                return std::max(right, left);
            };
            int holes = 0;
            // inside the crown, above the fringe
            for (int y = 130; y < 212; y += 2)
                for (int x = 250; x <= 518; ++x) {
                    // The crown is an ellipse round (384, 262) with half axes 140 and 136. At y
                    // 130 the point x 384 is inside (0.94), while x 250 is outside (1.86) and is
                    // not counted. An alpha of 250 or more passes as solid.
                    const double dx = (x - 384) / 140.0, dy = (y - 262) / 136.0;
                    if (dx * dx + dy * dy < 1.0 && frontAlpha(x, y) < 250) ++holes;
                }
            EXPECT_EQ(holes, 0) << "transparent points in the crown of the front hair";
            // the back hair: solid down the middle behind the head
            int backHoles = 0;
            // Looks at the single column x 384, every second row, and stops 40 above the bottom of
            // the box, so the ends of the hair are not tested.
            for (int y = 130; y < b5[1] + b5[3] - 40; y += 2)
                if (back.alpha(384 - b5[0], y - b5[1]) < 250) ++backHoles;
            EXPECT_EQ(backHoles, 0);
        }
    }
}

// The generator is deterministic: a second run, on another number of
// threads, writes the same bytes for every name.
TEST_F(AssetTree, GeneratorRunsAreByteIdentical) {
    const std::string generator = SALON_ASSETGEN;
    if (generator.empty()) GTEST_SKIP() << "no generator in this build";
    const testsupport::ScratchDir scratch("salon-assets");
    const std::string& out = scratch.path();
    ASSERT_FALSE(out.empty());
    // The quotes keep paths with spaces in one piece, and the generator's output is discarded, so
    // the exit status is all that the next check sees.
    const std::string command = "'" + generator + "' --src '" + SALON_ASSET_SOURCES + "' --out '" + out +
                                "' --threads 2 > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const std::string& name : manifestNames()) {
        SCOPED_TRACE(name);
        const std::string found = engine::FileUtils::getInstance().fullPathForFilename(name);
        // The path is taken from where the file was found, because the search may have added a
        // folder that the manifest name lacks; the second run has the same layout under its own
        // root.
        const std::string rel = std::filesystem::relative(found, SALON_ASSET_TREE).generic_string();
        const std::string again = readFile(out + "/" + rel);
        // Two missing files would both read as empty and compare equal, so this has to come before
        // the comparison.
        ASSERT_FALSE(again.empty());
        // Compared inside EXPECT_TRUE so that a difference does not print whole binary files into
        // the log.
        EXPECT_TRUE(again == readFile(std::string(SALON_ASSET_TREE) + "/" + rel));
    }
}

// Every code in the level table is one the game can show and score.
TEST(MakeHairLevelTable, EveryTargetUsesValidCodes) {
    for (int level = 1; level <= kMakeHairLevelCount; ++level) {
        SCOPED_TRACE(level);
        const MAKEHAIR_TARGET* t = getMakeHairTarget(level);
        ASSERT_NE(t, nullptr);
        // Ties each entry to the number it is looked up by, so a swapped or misnumbered row fails.
        EXPECT_EQ(t->level, level);
        for (const TOUFA_PART& p : t->toufa.parts) {
            // The name functions give "" for an unknown code, so a name that is not empty proves
            // the code is in range.
            EXPECT_STRNE(getYangShiName(p.yangShi), "");
            EXPECT_TRUE(p.yanSe >= 1 && p.yanSe <= kToufaYanSeCount);
            EXPECT_STRNE(getChangDuName(p.changDu), "");
        }
        for (int item : {t->DressXiangLian, t->DressErHuan, t->DressTouShi, t->DressLianYiQun})
            EXPECT_TRUE(item >= 1 && item <= 12);
        EXPECT_TRUE(t->SelectRole >= 1 && t->SelectRole <= 3);
    }
    // Pins both ends of the valid range: the numbers just outside 1 to 12 must give null. The 13
    // is written out, so it has to change if levels are added.
    EXPECT_EQ(getMakeHairTarget(0), nullptr);
    EXPECT_EQ(getMakeHairTarget(13), nullptr);
}

}  // namespace
