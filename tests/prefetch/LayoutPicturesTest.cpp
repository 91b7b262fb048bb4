// LayoutReader::listPictures: what a layout will load, read without building
// it, through nested layouts and particle files, and safe on broken input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/formats/LayoutReader.h"
#include "engine/platform/FileUtils.h"

using engine::LayoutReader;
using Names = std::vector<std::string>;

namespace {

// Writes small layout and particle files into a scratch folder, puts that folder on the search
// paths, and compares the names LayoutReader::listPictures returns with an exact, ordered list.
// One test covers the ways a picture can be named, the other broken or self-referring input. The
// director, file search and log sink are global, so SetUp and TearDown both reset them to keep
// tests apart.
class LayoutPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        ASSERT_FALSE(dir.empty());
        // An ofstream creates no folders, so fx must exist before a test writes into it.
        std::filesystem::create_directories(dir + "/fx");
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().addSearchPath(dir);
        engine::setLogSink([](const std::string&) {});
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::FileUtils::getInstance().reset();
        engine::Director::getInstance()->reset();
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir + "/" + name) << text; }

    testsupport::ScratchDir scratch{"salon-list"};
    // Members are initialised in declaration order, so scratch has to stay above dir, which reads
    // its path.
    const std::string dir = scratch.path();
};

const char* const kSparkle = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>textureFileName</key><string>spark.png</string></dict></plist>)";

TEST_F(LayoutPicturesTest, ListsSpritesKeysNestedLayoutsAndParticles) {
    write("fx/sparkle.plist", kSparkle);
    write("fx/spark.png", "not read");  // found beside the particle file, as the particle system looks
    write("badge.csb", R"({"version": 1, "children": [
        {"type": "sprite", "picture": "badge.png"},
        {"type": "sprite", "picture": "bg.png"}]})");
    write("page.csb", R"({"version": 1, "children": [
        {"type": "sprite", "name": "bg", "picture": "bg.png"},
        {"type": "node", "children": [
            {"type": "sprite", "picture": "star.png", "keys": {"picture": [
                {"frame": 0, "value": "star.png"}, {"frame": 5, "value": "star2.png"}]}}]},
        {"type": "layout", "file": "badge.csb"},
        {"type": "particle", "file": "fx/sparkle.plist"},
        {"type": "text", "text": "hello"},
        {"type": "sprite"}]})");
    // Names come in order of first use, each once: the bg.png in the badge and the star.png at
    // frame 0 are repeats and add nothing. The nested layout's picture takes its place before the
    // particle's. Only the particle picture has a full path, having been found beside its plist;
    // the others stay as written, though no such files exist here.
    EXPECT_EQ(LayoutReader::listPictures("page.csb"),
              (Names{"bg.png", "star.png", "star2.png", "badge.png", dir + "/fx/spark.png"}));
}

TEST_F(LayoutPicturesTest, BrokenInputListsWhatCanBeRead) {
    // The layout nests itself, so the listing has to stop at the repeat and still give a.png once.
    write("self.csb", R"({"version": 1, "children": [
        {"type": "sprite", "picture": "a.png"}, {"type": "layout", "file": "self.csb"}]})");
    write("missing_nested.csb", R"({"version": 1, "children": [
        {"type": "layout", "file": "nowhere.csb"}, {"type": "sprite", "picture": "b.png"}]})");
    write("not_json.csb", "{\"version\": 1, \"children\": [");
    // Each wrong type costs only its own part: the numeric picture is skipped, while c.png is kept
    // although its keys are unusable.
    write("wrong_types.csb", R"({"version": 1, "children": [
        {"type": "sprite", "picture": 7}, {"type": "sprite", "picture": "c.png", "keys": {"picture": 3}},
        {"type": 5, "children": "x"}, "not a node"]})");
    // Unreadable and absent files both give an empty list, and a missing nested layout does not
    // stop the sprite after it from being listed.
    const std::vector<std::pair<const char*, Names>> cases = {
        {"self.csb", {"a.png"}},
        {"missing_nested.csb", {"b.png"}},
        {"not_json.csb", {}},
        {"wrong_types.csb", {"c.png"}},
        {"no_such_file.csb", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(LayoutReader::listPictures(c.first), c.second);
    }
}

}  // namespace
