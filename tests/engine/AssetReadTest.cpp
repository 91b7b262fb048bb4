// Every kind of asset is read through SDL's file reader: a missing file, a
// file cut short and a folder where the file should be each give a log line
// naming the file and an empty result, never a crash or a half-read asset.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL2/SDL_rwops.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/dragonbones/DragonBonesFactory.h"
#include "engine/formats/LayoutReader.h"
#include "engine/formats/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/scene/Node.h"
#include "LogCapture.h"

using namespace engine;

namespace {

// The order of these values is also the index into the faults array in caseName, so a new fault
// needs its name at the same position there.
enum class Fault { Missing, CutShort, Folder };

struct AssetKind {
    // The test body looks for the text "sound" here to decide whether an audio device is needed,
    // and caseName builds the test's name from it, so it must stay unique among the rows.
    const char* kind;
    const char* file;
    // A plain function pointer: a lambda can stand here too, as in the policy text row, as long as
    // it captures nothing.
    std::string (*wholeFile)();                 // a good file of this kind
    size_t cutTo;                               // bytes left of it when cut short; 0: plain text, any
                                                // length of which is whole
    std::function<bool(const std::string&)> readsEmpty;  // reads the file (by name); true for an empty result
};

// Cut to 20 bytes this ends in {"Content":{"Content, inside an unclosed string, so no JSON parser
// can take it for whole.
std::string layoutText() {
    return R"({"Content":{"Content":{"ObjectData":{"Name":"root","ctype":"GameNodeObjectData","Children":[]}}}})";
}
// The XML declaration takes 21 bytes, so a cut to 40 ends inside the version value of the plist
// tag, before its closing quote.
std::string plistText() {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><integer>10</integer>"
           "</dict></plist>";
}
// Cut to 25 bytes the text stops in the middle of the version value, after "5. and before its
// closing quote.
std::string skeletonText() { return R"({"name":"a","version":"5.5","frameRate":24,"armature":[]})"; }
// Makes the picture with the engine's own PNG writer and reads it back from a probe file. A PNG
// starts with an 8-byte signature and a 25-byte header chunk, 33 bytes in all, so the cut to 30
// falls inside that first chunk.
std::string pngBytes() {
    Image image;
    const uint8_t rgba[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    image.initWithPixels(2, 2, rgba);
    // The process id keeps test processes running side by side from writing and removing each
    // other's probe file.
    const std::string path = "/tmp/asset-read-probe-" + std::to_string(getpid()) + ".png";
    image.saveToPNG(path);
    std::string bytes;
    FileUtils::readFile(path, bytes);
    std::remove(path.c_str());
    return bytes;
}
std::string wavBytes() {  // 8-bit mono, 100 samples
    std::string w = "RIFF";
    // WAV numbers are stored lowest byte first whatever the host's byte order: 136 becomes the
    // bytes 136, 0, 0, 0.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { w += char(v & 0xFF), w += char(v >> 8); };
    // The RIFF size counts what follows it: 36 header bytes and 100 samples, 136 for a file of 144
    // bytes. The cut to 20 ends right after the length of the fmt chunk, before any of its fields.
    u32(36 + 100);
    w += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(22050), u32(22050), u16(1), u16(8);
    w += "data";
    u32(100);
    // Samples of 8 bits are unsigned, so 0x80 is the middle of the range: silence.
    w += std::string(100, char(0x80));
    return w;
}
// Depends on DejaVu Sans being installed at this path. Without it the bytes stay empty, and the
// font cases stop at the size check in the test body.
std::string fontBytes() {
    std::string bytes;
    FileUtils::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", bytes);
    return bytes;
}

bool audioOpen() { return AudioEngine::getInstance().init(); }

// Both the fault cases and the whole-file test walk this table, so a new row is covered by both
// without further changes.
const AssetKind kKinds[] = {
    {"layout", "page.csb.json", layoutText, 20,
     [](const std::string& f) { return !LayoutReader::isLoaded(LayoutReader::createNode(f)); }},
    {"picture", "pic.png", pngBytes, 30,
     [](const std::string& f) {
         // When the lookup finds nothing the path is empty; the path under the resource root is
         // then passed instead, so that the loader still has a name to log.
         Image image;
         const std::string path = FileUtils::getInstance().fullPathForFilename(f);
         return !image.loadFromFile(path.empty() ? FileUtils::getInstance().getResourceRoot() + "/" + f : path) &&
                image.getWidth() == 0;
     }},
    {"plist", "fx.plist", plistText, 40, [](const std::string& f) { return !PropertyList::readFile(f).isValid(); }},
    {"skeleton", "arm_ske.json", skeletonText, 25,
     [](const std::string& f) {
         DragonBonesFactory factory;
         return !factory.loadSkeletonData(f);
     }},
    {"sound", "tap.wav", wavBytes, 20,
     [](const std::string& f) { return !AudioEngine::getInstance().preloadEffect(f); }},
    {"font", "label.ttf", fontBytes, 64,
     [](const std::string& f) {
         // A label must come back even without its font; the empty result is the missing texture,
         // not a null label.
         Label* label = Label::create("Ab", 20.f, f);
         return label && label->getTexture() == nullptr;
     }},
    {"policy text", "policy.txt", [] { return std::string("Your privacy matters to us."); }, 0,
     [](const std::string& f) {
         // Filled beforehand to show that a failed read leaves the caller's string as it was.
         std::string text = "stale";
         return !FileUtils::getInstance().getContents(f, text) && text == "stale";
     }},
};

// Gives each case its own temporary folder as the resource root. FileUtils is a shared instance,
// so it is reset on both sides: before, to drop what an earlier test left, and after, so that the
// next one doesn't look in a deleted folder.
class AssetReadTest : public ::testing::TestWithParam<std::tuple<size_t, Fault>> {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/asset-read-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        FileUtils::getInstance().reset();
        FileUtils::getInstance().setResourceRoot(root_);
    }
    void TearDown() override {
        FileUtils::getInstance().reset();
        std::system(("rm -rf '" + root_ + "'").c_str());
    }
    void write(const std::string& name, const std::string& bytes) {
        SDL_RWops* rw = SDL_RWFromFile((root_ + "/" + name).c_str(), "wb");
        ASSERT_NE(rw, nullptr);
        SDL_RWwrite(rw, bytes.data(), 1, bytes.size());
        SDL_RWclose(rw);
    }
    std::string root_;
};

TEST_P(AssetReadTest, GivesALogLineAndAnEmptyResult) {
    const AssetKind& kind = kKinds[std::get<0>(GetParam())];
    const Fault fault = std::get<1>(GetParam());
    if (std::string(kind.kind) == "sound" && !audioOpen()) GTEST_SKIP() << "no audio device";
    if (fault == Fault::CutShort && kind.cutTo == 0) GTEST_SKIP() << "plain text has no length to fall short of";
    const std::string whole = kind.wholeFile();
    // A file no longer than cutTo would survive the cut unharmed and prove nothing. With cutTo 0
    // the check still demands that the good file isn't empty.
    ASSERT_GT(whole.size(), kind.cutTo) << kind.kind;
    // Nothing is written for Missing: the fresh folder simply lacks the file.
    if (fault == Fault::CutShort) write(kind.file, whole.substr(0, kind.cutTo));
    if (fault == Fault::Folder) {
        ASSERT_EQ(::mkdir((root_ + "/" + kind.file).c_str(), 0755), 0);
    }

    // Created after the file is set up and before the read, so that the lines searched below
    // belong to the read.
    testsupport::LogCapture log;
    EXPECT_TRUE(kind.readsEmpty(kind.file)) << kind.kind;
    bool named = false;
    // One matching line is enough, and a full path counts, since it contains the file name.
    for (const std::string& line : log.lines()) named = named || line.find(kind.file) != std::string::npos;
    EXPECT_TRUE(named) << kind.kind << ": no log line names " << kind.file;
}

// The good file reads: the faults above are the file's, not the reader's.
TEST(AssetRead, AWholeFileOfEachKindReads) {
    char pattern[] = "/tmp/asset-read-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    for (const AssetKind& kind : kKinds) {
        const std::string whole = kind.wholeFile();
        std::string back;
        const std::string path = root + "/" + kind.file;
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "wb");
        ASSERT_NE(rw, nullptr);
        SDL_RWwrite(rw, whole.data(), 1, whole.size());
        SDL_RWclose(rw);
        // Compares raw bytes and doesn't call readsEmpty, so this test needs neither a decoder nor
        // an audio device.
        EXPECT_TRUE(FileUtils::readFile(path, back)) << kind.kind;
        EXPECT_EQ(back, whole) << kind.kind;
    }
    std::system(("rm -rf '" + root + "'").c_str());
}

// Opening a folder for reading can succeed on Linux, so the reader has to tell it from a file
// itself. A refusal must give a reason and leave the output string alone.
TEST(AssetRead, AFolderIsNoFileForTheRawReader) {
    std::string out = "kept", why;
    EXPECT_FALSE(FileUtils::readFile("/tmp", out, &why));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(why, "not a file");
    EXPECT_EQ(FileUtils::openFile("/tmp", &why), nullptr);
    EXPECT_FALSE(FileUtils::readFile("/nonexistent/asset.png", out, &why));
    EXPECT_FALSE(why.empty());
}

// GoogleTest accepts only letters, digits and underscores in these names, hence the replaced
// spaces: "policy text" cut short becomes policy_text_CutShort.
std::string caseName(const ::testing::TestParamInfo<std::tuple<size_t, Fault>>& info) {
    std::string kind = kKinds[std::get<0>(info.param)].kind;
    for (char& c : kind)
        if (c == ' ') c = '_';
    const char* faults[] = {"Missing", "CutShort", "Folder"};
    return kind + "_" + faults[int(std::get<1>(info.param))];
}

// Seven kinds times three faults make 21 cases. The range starts from size_t(0) so that its values
// have the type of the first tuple element.
INSTANTIATE_TEST_SUITE_P(EveryKind, AssetReadTest,
                         ::testing::Combine(::testing::Range(size_t(0), sizeof kKinds / sizeof kKinds[0]),
                                            ::testing::Values(Fault::Missing, Fault::CutShort, Fault::Folder)),
                         caseName);

}  // namespace
