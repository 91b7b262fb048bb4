// The property-list reader: every value kind, lenient number text, strict
// structure, and the log line a broken file leaves.
#include <string>

#include "WidgetFixture.h"
#include "engine/formats/PropertyList.h"

using namespace engine;

namespace {

// Feeds small property lists to PropertyList::parse and readFile, then checks the values,
// fallbacks and log lines that come back. Most cases pass a short body through plist(), which adds
// the XML declaration, DOCTYPE and root element, so a case spells out just what it varies. Cases
// that test the root itself or broken XML bypass the wrapper. Results are read through
// PlistValue's typed getters, while failures show up as an invalid value plus a line in the
// fixture's logs.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" + body + "</plist>\n";
}

class PropertyListTest : public WidgetFixture {};

TEST_F(PropertyListTest, ReadsEveryValueKind) {
    const PlistValue v = PropertyList::parse(plist(R"(<dict>
        <key>name</key><string>star &amp; moon</string>
        <key>speed</key><real> 12.5 </real>
        <key>count</key><integer>-42</integer>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>when</key><date>2024-01-02T03:04:05Z</date>
        <key>blob</key><data>
            SGVsbG8=
        </data>
        <key>list</key><array><integer>1</integer><string>two</string><dict><key>x</key><real>3</real></dict></array>
        <key>empty</key><dict/>
    </dict>)"));
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v.size(), 9u);
    EXPECT_EQ(v["name"].asString(), "star & moon");
    EXPECT_DOUBLE_EQ(v["speed"].asReal(), 12.5);
    EXPECT_EQ(v["count"].asInteger(), -42);
    // Each default is the opposite of the expected value, so a read that fell back to it would
    // fail the test.
    EXPECT_TRUE(v["on"].asBool(false));
    EXPECT_FALSE(v["off"].asBool(true));
    EXPECT_EQ(v["when"].getType(), PlistValue::Type::Date);
    EXPECT_EQ(v["when"].asString(), "2024-01-02T03:04:05Z");
    EXPECT_EQ(v["blob"].getType(), PlistValue::Type::Data);
    // Data keeps its encoded text and loses just the surrounding whitespace; a caller that wants
    // the bytes must decode them.
    EXPECT_EQ(v["blob"].asString(), "SGVsbG8=");
    const PlistValue& list = v["list"];
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0).asInteger(), 1);
    EXPECT_EQ(list.at(1).asString(), "two");
    EXPECT_DOUBLE_EQ(list.at(2)["x"].asReal(), 3.0);
    // Index 3 is one past the end of the three items and yields an invalid value.
    EXPECT_FALSE(list.at(3).isValid());
    EXPECT_TRUE(v["empty"].isDict());
    EXPECT_EQ(v["empty"].size(), 0u);
    const std::vector<std::string> order = {"name", "speed", "count", "on", "off", "when", "blob", "list", "empty"};
    // Keys come back in document order; sorted order would put blob first.
    EXPECT_EQ(v.keys(), order);
    EXPECT_TRUE(logs.empty());
}

TEST_F(PropertyListTest, NumberTextIsReadLeniently) {
    struct Case {
        const char* element;
        double real;
        int64_t integer;
    } cases[] = {
        {"<integer></integer>", 0, 0},  // editors write empty integers for 0
        {"<integer/>", 0, 0},
        {"<real></real>", 0, 0},
        {"<integer>3.0</integer>", 3, 3},
        {"<integer> 7 </integer>", 7, 7},
        {"<real>-2.75</real>", -2.75, -2},
        {"<real>1e3</real>", 1000, 1000},
        {"<integer>9223372036854775807</integer>", 9223372036854775807.0, INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const PlistValue v = PropertyList::parse(plist(std::string("<dict><key>k</key>") + c.element + "</dict>"));
        ASSERT_TRUE(v.isDict());
        // The default of -1 tells an empty element, which reads as 0, from a failed read. As an
        // integer, -2.75 gives -2, so the fraction is cut towards zero and not floored to -3. The
        // INT64_MAX row needs the integer kept exactly: its nearest double is 2^63, one too many
        // for int64_t.
        EXPECT_DOUBLE_EQ(v["k"].asReal(-1), c.real);
        EXPECT_EQ(v["k"].asInteger(-1), c.integer);
    }
}

TEST_F(PropertyListTest, TypedReadsFallBackToTheDefault) {
    const PlistValue v = PropertyList::parse(plist(
        "<dict><key>s</key><string>12</string><key>n</key><real>0.5</real><key>b</key><true/></dict>"));
    EXPECT_DOUBLE_EQ(v["s"].asReal(9.0), 9.0);  // strings are not numbers
    EXPECT_EQ(v["n"].asString("none"), "none");
    EXPECT_DOUBLE_EQ(v["b"].asReal(), 1.0);
    // Any nonzero number counts as true; cutting 0.5 to an integer first would give false.
    EXPECT_TRUE(v["n"].asBool(false));
    EXPECT_EQ(v["missing"].asInteger(5), 5);
    EXPECT_DOUBLE_EQ(v.getReal("missing", 2.5), 2.5);
    EXPECT_EQ(v.getString("s", ""), "12");
    EXPECT_FALSE(v["n"]["deeper"].isValid());  // indexing a scalar is safe
    EXPECT_FALSE(v.hasKey("missing"));
    EXPECT_TRUE(v.hasKey("b"));
}

TEST_F(PropertyListTest, LaterDuplicateKeyWins) {
    const PlistValue v = PropertyList::parse(
        plist("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>"));
    // The second value replaces the first under the same key, so the size stays 1.
    EXPECT_EQ(v.size(), 1u);
    EXPECT_EQ(v["a"].asInteger(), 2);
}

TEST_F(PropertyListTest, BareRootValueIsRead) {
    // The root may be a value itself, with neither a plist element nor an XML declaration around
    // it.
    EXPECT_EQ(PropertyList::parse("<array><true/><false/></array>").size(), 2u);
}

TEST_F(PropertyListTest, MalformedInputGivesInvalidValueAndNamesTheSource) {
    std::string deep;
    // One level more than the limit, with every array closed again, so the XML is well formed and
    // depth is the reason for rejection.
    for (int i = 0; i < PropertyList::kMaxDepth + 1; ++i) deep += "<array>";
    for (int i = 0; i < PropertyList::kMaxDepth + 1; ++i) deep += "</array>";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"not xml", "this is not a plist", "malformed"},
        {"unclosed", "<plist><dict><key>a</key>", "malformed"},
        {"key without value", plist("<dict><key>a</key></dict>"), "has no value"},
        {"two keys", plist("<dict><key>a</key><key>b</key><integer>1</integer></dict>"), "followed by another key"},
        {"value without key", plist("<dict><integer>1</integer></dict>"), "<key> was expected"},
        {"unknown element", plist("<dict><key>a</key><float>1</float></dict>"), "unknown element"},
        {"bad real", plist("<dict><key>a</key><real>fast</real></dict>"), "not a real number"},
        {"not finite", plist("<dict><key>a</key><real>nan</real></dict>"), "not a finite number"},
        {"bad integer", plist("<dict><key>a</key><integer>12abc</integer></dict>"), "not an integer"},
        {"huge integer", plist("<dict><key>a</key><integer>99999999999999999999</integer></dict>"), "out of range"},
        {"empty plist", "<plist version=\"1.0\"></plist>", "holds no value"},
        {"too deep", plist(deep), "nesting deeper"},
        {"empty input", "", "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case because exactly one line per failure is expected below.
        logs.clear();
        const PlistValue v = PropertyList::parse(c.text, "broken.plist");
        EXPECT_FALSE(v.isValid());
        // Must be an ASSERT: the next checks index logs[0].
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("broken.plist"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.reason), std::string::npos) << logs[0];
    }
}

TEST_F(PropertyListTest, ReadsFilesThroughTheSearchPaths) {
    writeFile("particle/a.plist", plist("<dict><key>v</key><integer>3</integer></dict>"));
    FileUtils::getInstance().setResourceRoot(dir);
    // The file lies in particle/ under the root, so the bare name a.plist resolves through this
    // search path.
    FileUtils::getInstance().addSearchPath("particle");
    EXPECT_EQ(PropertyList::readFile("a.plist")["v"].asInteger(), 3);

    // Drops earlier lines so that the match below can come just from the failed read.
    logs.clear();
    EXPECT_FALSE(PropertyList::readFile("missing.plist").isValid());
    EXPECT_TRUE(logged("missing.plist"));
}

}  // namespace
