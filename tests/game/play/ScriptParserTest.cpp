// The play-script language: each good line becomes the right command, each
// bad line an error that names its line, and comments never eat a path.
#include <gtest/gtest.h>

#include "play/ScriptCommand.h"

namespace {

// Feeds script text to ScriptParser and checks the commands or the error that come back. Tables of
// good and bad lines go through parseLine(), one line at a time with a chosen line number, while
// parse() takes a whole script and counts the lines itself. Both return a ScriptParseResult: ok,
// the commands, and on failure an error text with its line number. Further tests look closer at
// points and offsets, blank lines, and the delay and thread options of host commands. No command
// is run here.
struct GoodLine {
    const char* line;
    ScriptOp op;
    float seconds;
    const char* from;  // the point as written ("" when none)
    const char* to;
    const char* event;
    const char* argument;
    const char* file;
};

// Fields a command does not use must be 0 or "", since the test compares them all. A # inside a
// word is a tag, as in "@step#1"; after a space it starts a comment, and inside quotes it is plain
// text. "move" has two forms: one point gives Move, two points and a time give MoveAlong. An
// offset belongs to its point, so it is part of the expected text.
const GoodLine kGood[] = {
    {"wait 1.5", ScriptOp::Wait, 1.5f, "", "", "", "", ""},
    {"  wait 0   # nothing passes", ScriptOp::Wait, 0.f, "", "", "", "", ""},
    {"tap 100 200", ScriptOp::Tap, 0.f, "100 200", "", "", "", ""},
    {"tap @di/agree", ScriptOp::Tap, 0.f, "@di/agree", "", "", "", ""},
    {"tap @step#1", ScriptOp::Tap, 0.f, "@step#1", "", "", "", ""},
    {"tap @step#1 # the first stage", ScriptOp::Tap, 0.f, "@step#1", "", "", "", ""},
    {"down 1.5 -2", ScriptOp::Down, 0.f, "1.5 -2", "", "", "", ""},
    {"move @=mainbtn_set_on.png", ScriptOp::Move, 0.f, "@=mainbtn_set_on.png", "", "", "", ""},
    {"up\t@sure", ScriptOp::Up, 0.f, "@sure", "", "", "", ""},
    {"drag 10 20 30 40 0.5", ScriptOp::Drag, 0.5f, "10 20", "30 40", "", "", ""},
    {"drag @tool 300 400 1", ScriptOp::Drag, 1.f, "@tool", "300 400", "", "", ""},
    {"drag 1 2 @toufa 2", ScriptOp::Drag, 2.f, "1 2", "@toufa", "", "", ""},
    {"move @faqian_2 +88,-130 @faqian_2 -88,-130 1.5", ScriptOp::MoveAlong, 1.5f, "@faqian_2 +88,-130",
     "@faqian_2 -88,-130", "", "", ""},
    {"move 1 2 3 4 0", ScriptOp::MoveAlong, 0.f, "1 2", "3 4", "", "", ""},
    {"tap @shuye#2 +0.5,1e1", ScriptOp::Tap, 0.f, "@shuye#2 +0.5,1e1", "", "", "", ""},
    {"back", ScriptOp::Back, 0.f, "", "", "", "", ""},
    {"host splash-close", ScriptOp::Host, 0.f, "", "", "splash-close", "", ""},
    {"host reward-complete", ScriptOp::Host, 0.f, "", "", "reward-complete", "", ""},
    {"host app-list \"a,b\"", ScriptOp::Host, 0.f, "", "", "app-list", "a,b", ""},
    {"host app-list \"a b # c\"", ScriptOp::Host, 0.f, "", "", "app-list", "a b # c", ""},
    {"shot frames/home.png", ScriptOp::Shot, 0.f, "", "", "", "", "frames/home.png"},
    {"dump \"my dump.json\"", ScriptOp::Dump, 0.f, "", "", "", "", "my dump.json"},
};

// The 7 passed in has no meaning of its own; it must come back in c.line, which shows that
// parseLine() takes its number from the caller.
TEST(ScriptParser, GoodLinesBecomeTheirCommands) {
    for (const GoodLine& g : kGood) {
        SCOPED_TRACE(g.line);
        const ScriptParseResult r = ScriptParser::parseLine(g.line, 7);
        ASSERT_TRUE(r.ok) << r.error;
        // Stops here on a wrong count, because the next line reads the first command.
        ASSERT_EQ(r.commands.size(), 1u);
        const ScriptCommand& c = r.commands[0];
        EXPECT_EQ(c.op, g.op);
        EXPECT_EQ(c.line, 7);
        EXPECT_FLOAT_EQ(c.seconds, g.seconds);
        EXPECT_EQ(c.from.text, g.from);
        EXPECT_EQ(c.to.text, g.to);
        EXPECT_EQ(c.event, g.event);
        EXPECT_EQ(c.argument, g.argument);
        EXPECT_EQ(c.file, g.file);
    }
}

// A point holds either window coordinates or a path, and whether path has a value tells which. In
// this drag the start is the pair 10, 20, and the end is a path of two elements, "a" and then "b"
// with tag 3; the last number, 0.25, is the time.
TEST(ScriptParser, PointsAreWindowPointsOrPaths) {
    ScriptParseResult r = ScriptParser::parseLine("drag 10 20 @a/b#3 0.25");
    ASSERT_TRUE(r.ok) << r.error;
    const ScriptCommand& c = r.commands[0];
    EXPECT_FALSE(c.from.path.has_value());
    EXPECT_FLOAT_EQ(c.from.point.x, 10.f);
    EXPECT_FLOAT_EQ(c.from.point.y, 20.f);
    // Must hold before the path is dereferenced below.
    ASSERT_TRUE(c.to.path.has_value());
    ASSERT_EQ(c.to.path->getElements().size(), 2u);
    EXPECT_EQ(c.to.path->getElements()[1].name, "b");
    EXPECT_TRUE(c.to.path->getElements()[1].hasTag);
    EXPECT_EQ(c.to.path->getElements()[1].tag, 3);
}

TEST(ScriptParser, AnOffsetFollowsAPathOnly) {
    // Both ends name the same node, so the two offsets must be kept apart: (-12.5, 40) for the
    // start and (3, -4) for the end.
    ScriptParseResult r = ScriptParser::parseLine("drag @panzi -12.5,40 @panzi +3,-4 1");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FLOAT_EQ(r.commands[0].from.offset.x, -12.5f);
    EXPECT_FLOAT_EQ(r.commands[0].from.offset.y, 40.f);
    EXPECT_FLOAT_EQ(r.commands[0].to.offset.x, 3.f);
    EXPECT_FLOAT_EQ(r.commands[0].to.offset.y, -4.f);
    // After a window point the same word is the next point's start, which it cannot be.
    EXPECT_FALSE(ScriptParser::parseLine("tap 10 20 +3,4").ok);
}

// Success with an empty command list is a valid result, so code that reads commands[0] has to
// check the size as well as ok. The lone "\r" is what remains of an empty line with Windows line
// ends.
TEST(ScriptParser, BlankAndCommentLinesGiveNoCommand) {
    for (const char* line : {"", "   ", "# a comment", "\t# tap 1 2", "\r"}) {
        SCOPED_TRACE(line);
        const ScriptParseResult r = ScriptParser::parseLine(line, 3);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.commands.empty());
    }
}

struct BadLine {
    const char* line;
    const char* mentions;  // a word the message must hold
};

// The expected word shows how far the parser got. "drag 1 2 3 4" uses all four numbers for its
// points and then lacks SECONDS; in "drag @a 0.5" the 0.5 is taken as the start of the second
// point, which has no y. "wait nan" and "wait -1" are refused, while "wait 0" is good. "after" has
// to stand before "from-thread"; the other order is an unexpected word.
const BadLine kBad[] = {
    {"wait", "SECONDS"},
    {"wait soon", "SECONDS"},
    {"wait -1", "SECONDS"},
    {"wait 1 2", "unexpected"},
    {"wait nan", "SECONDS"},
    {"tap", "point"},
    {"tap 100", "point"},
    {"tap 100 y", "point"},
    {"tap @", "path"},
    {"tap @a//b", "path"},
    {"tap @step#", "tag"},
    {"tap @step#one", "tag"},
    {"tap @=", "picture"},
    {"tap 1 2 3", "unexpected"},
    {"drag 1 2 3 4", "SECONDS"},
    {"drag @a 0.5", "point"},
    {"tap @a +1,", "offset"},
    {"tap @a +x,2", "offset"},
    {"tap @a -1,2,3", "offset"},
    {"move @a @b", "SECONDS"},
    {"move @a 0.5", "point"},
    {"back now", "unexpected"},
    {"host", "EVENT"},
    {"host party", "party"},
    {"host app-list", "list"},
    {"host splash-close now", "unexpected"},
    {"host splash-close after", "SECONDS"},
    {"host splash-close after -1", "SECONDS"},
    {"host splash-close from-thread after 1", "unexpected"},
    {"shot", "FILE"},
    {"dump", "FILE"},
    {"dump \"open", "quote"},
    {"jump 1", "jump"},
};

TEST(ScriptParser, BadLinesNameTheirLine) {
    for (const BadLine& b : kBad) {
        SCOPED_TRACE(b.line);
        const ScriptParseResult r = ScriptParser::parseLine(b.line, 12);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLine, 12);
        // rfind with position 0 can match only at the very start, so this is a "starts with"
        // check.
        EXPECT_EQ(r.error.rfind("line 12: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(b.mentions), std::string::npos) << r.error;
    }
}

TEST(ScriptParser, AScriptStopsAtItsFirstBadLine) {
    const ScriptParseResult r = ScriptParser::parse("# demo\nwait 1\n\ntap @start\nwiat 2\ntap 1\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorLine, 5);
    EXPECT_NE(r.error.find("wiat"), std::string::npos);
}

TEST(ScriptParser, AScriptKeepsItsLineNumbers) {
    // Mixes a Windows line end, a comment, a blank line and a last line with no line end. The
    // three commands still carry their places in the text: 1, 3 and 5.
    const ScriptParseResult r = ScriptParser::parse("wait 1\r\n# comment\ntap @start\n\nback");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.commands.size(), 3u);
    EXPECT_EQ(r.commands[0].line, 1);
    EXPECT_EQ(r.commands[1].line, 3);
    EXPECT_EQ(r.commands[2].line, 5);
    EXPECT_EQ(r.commands[2].op, ScriptOp::Back);
}

// Without the extra words a callback has a delay of 0 and stays on the calling thread. With them,
// the order is argument, then "after" with its seconds, then "from-thread", and either option may
// be left out.
TEST(ScriptParser, AHostCallbackMayComeLateOrFromAnotherThread) {
    const struct {
        const char* line;
        std::string argument;
        float after;
        bool fromThread;
    } cases[] = {
        {"host splash-close", "", 0.f, false},
        {"host splash-close after 10", "", 10.f, false},
        {"host reward-complete from-thread", "", 0.f, true},
        {"host app-list \"a,b\" after 0.5 from-thread", "a,b", 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptParseResult r = ScriptParser::parseLine(c.line);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.commands.size(), 1u);
        EXPECT_EQ(r.commands[0].argument, c.argument);
        EXPECT_FLOAT_EQ(r.commands[0].after, c.after);
        EXPECT_EQ(r.commands[0].fromThread, c.fromThread);
    }
}

TEST(ScriptParser, EveryHostWordOfTheLanguageIsKnown) {
    // "app-list" is not in this list because it needs an argument; on its own it is one of the bad
    // lines above.
    for (const char* word : {"splash-close", "banner-loaded", "banner-closed", "reward-loaded", "reward-complete",
                             "reward-closed", "interstitial-complete"}) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(ScriptParser::parseLine(std::string("host ") + word).ok);
    }
}

}  // namespace
