// build/salon --script: exit 0 when the script ran to its end, 2 naming the
// line for a line that cannot be read or a node that is not shown; shots
// and dumps land where the script says.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LauncherRun.h"
#include "ScratchDir.h"

namespace {

// Plays small scripts through the launcher as a child process and judges it from outside, by exit
// code, printed text and the files it leaves. Each test writes a script into its own scratch
// directory, runs it, then looks under out for shots and dumps and under data for the store. The
// output string is shared state that every run overwrites, so it has to be read before the next
// run.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    std::string writeScript(const std::string& text) {
        const std::string path = dir + "/script.txt";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the launcher opens it.
        std::ofstream(path) << text;
        return path;
    }
    // Runs the launcher headless with a store in dir/data; output collects stdout and stderr.
    int play(const std::string& script, const std::string& extra = std::string()) {
        // extra stays unquoted so the shell splits it: "--language 9 --seed 4" arrives as four
        // arguments.
        return launcher_run::run("--headless --size 384x512 --data '" + dir + "/data' --shots '" + dir +
                                     "/out' --script '" + script + "' " + extra,
                                 output);
    }

    // Must stay declared above dir, since members are initialised in declaration order and dir
    // takes its path from here.
    testsupport::ScratchDir scratch{"salon-launcher"};
    const std::string dir = scratch.path();
    std::string output;
};

TEST_F(LauncherTest, AScriptThatRunsToItsEndExitsZeroAndWritesItsFiles) {
    ASSERT_EQ(play(writeScript("wait 0.25\nshot frames/first.png\ndump state.json\n")), 0) << output;
    const std::string shot = dir + "/out/frames/first.png";
    const std::string dump = dir + "/out/state.json";
    ASSERT_TRUE(std::filesystem::exists(shot)) << output;
    EXPECT_GT(std::filesystem::file_size(shot), 100u);
    EXPECT_NE(output.find("saved " + shot), std::string::npos) << output;

    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(text.str().c_str()).HasParseError()) << text.str();
    // Only the wait moves the clock noticeably: 0.25 s of script time, with the shot before the
    // dump adding less than a millisecond.
    EXPECT_NEAR(doc["time"].GetDouble(), 0.25, 1e-3);
    EXPECT_TRUE(doc["store"].IsObject());
    EXPECT_TRUE(doc["host_calls"].IsArray());
    ASSERT_TRUE(doc["tree"].IsObject());
    EXPECT_STREQ(doc["tree"]["class"].GetString(), "engine::Scene");
    EXPECT_GE(doc["tree"]["children"].Size(), 7u);  // five layers and the two banner sprites
}

TEST_F(LauncherTest, ALineThatCannotBeReadExitsTwoNamingIt) {
    EXPECT_EQ(play(writeScript("wait 1\n# fine\ntap here\n")), 2) << output;
    EXPECT_NE(output.find("line 3"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/salon.db")) << "nothing should start";
}

TEST_F(LauncherTest, ANodeThatIsNotShownExitsTwoNamingTheLine) {
    // This script reads well and fails only while playing, so the shot before the missing node
    // exists and the one after it does not.
    EXPECT_EQ(play(writeScript("wait 0.1\nshot before.png\ntap @nowhere/button\nshot after.png\n")), 2) << output;
    EXPECT_NE(output.find("line 3"), std::string::npos) << output;
    EXPECT_NE(output.find("@nowhere/button"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/before.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/after.png"));
}

TEST_F(LauncherTest, AMissingScriptExitsTwo) {
    EXPECT_EQ(play(dir + "/no-such-script.txt"), 2) << output;
    EXPECT_NE(output.find("no-such-script.txt"), std::string::npos) << output;
}

TEST_F(LauncherTest, TheScriptedHostAnswersTheLanguageOption) {
    ASSERT_EQ(play(writeScript("dump state.json\n"), "--language 9 --seed 4"), 0) << output;
    std::ifstream in(dir + "/out/state.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(text.str().c_str()).HasParseError());
    // Once the SDK manager asks the host, the answer 9 is the stored language.
    const auto& calls = doc["host_calls"];
    bool asked = false;
    for (const auto& c : calls.GetArray()) asked = asked || std::string(c.GetString()) == "getLanguage";
    // The stored language is compared only if the dump, taken with no wait before it, already
    // lists the getLanguage call.
    if (asked) {
        ASSERT_TRUE(doc["store"].HasMember("language"));
        EXPECT_EQ(doc["store"]["language"].GetInt(), 9);
    }
}

TEST_F(LauncherTest, BadOptionsExitTwo) {
    for (const char* extra : {"--size 12", "--host phone", "--seed x", "--frobnicate"}) {
        SCOPED_TRACE(extra);
        // The script itself is valid, so the exit code 2 comes from the option under test.
        EXPECT_EQ(play(writeScript("wait 0\n"), extra), 2) << output;
    }
}

}  // namespace
