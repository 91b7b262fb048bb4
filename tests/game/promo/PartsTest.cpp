// The feed's pure parts: the list parser, the package name of a link, the
// picture header check, the back-off schedule and the close-badge finder.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "PromoTestSupport.h"
#include "promo/AppListParser.h"
#include "promo/PictureHeader.h"
#include "promo/RetryBackoff.h"

using namespace promotest;

namespace {

// Two objects go in and two must come out. The first fills each member that is read; the second
// carries a name alone, so its id has to read 0 and its link empty rather than cost it its place
// in the list.
TEST(AppListParserTest, ReadsEveryMemberAndDefaultsMissingOnes) {
    const std::string body = R"({"data":{"apps":[
        {"app_id":7,"app_name":"Seven","app_link":"s?id=com.seven","app_image":"http://h/7.png","ac_image2":"two","ac_image1":"one"},
        {"app_name":"Bare"}]}})";
    const AppListParse p = parseAppList(body.data(), body.size());
    ASSERT_TRUE(p.isJson);
    ASSERT_EQ(p.apps.size(), 2u);
    EXPECT_EQ(p.apps[0].id, 7);
    EXPECT_EQ(p.apps[0].name, "Seven");
    EXPECT_EQ(p.apps[0].link, "s?id=com.seven");
    EXPECT_EQ(p.apps[0].image, "http://h/7.png");
    EXPECT_EQ(p.apps[0].image2, "two");
    EXPECT_EQ(p.apps[0].image1, "one");
    EXPECT_EQ(p.apps[1].id, 0);
    EXPECT_EQ(p.apps[1].link, "");
    // The counters are unsigned, so a sum of 0 means that no entry was left out for any of the
    // three reasons: a missing member is not a wrong type.
    EXPECT_EQ(p.notObjects + p.wrongTypes + p.overLong, 0u);
}

// The flag isJson stands for a complete document with an object at its root, so "[1,2]" and a bare
// string expect false although they are valid JSON. hasApps needs an apps array as well, and an
// empty one is enough.
TEST(AppListParserTest, TableOfBrokenBodies) {
    struct Case {
        const char* body;
        bool isJson;
        bool hasApps;  // a real answer, maybe empty; anything else is worth another try
        size_t apps;
        // Entries dropped from the array. In the row with 1, "a", null, [] and one object, the
        // four that are not objects are dropped and the one app stays.
        size_t leftOut;
    };
    const Case cases[] = {
        {"", false, false, 0, 0},
        {"not json", false, false, 0, 0},
        {"[1,2]", false, false, 0, 0},
        {"\"text\"", false, false, 0, 0},
        {R"({"data":{"apps":[{"app_id":1}]})", false, false, 0, 0},  // cut off
        {"{}", true, false, 0, 0},
        {R"({"data":null})", true, false, 0, 0},
        {R"({"data":5})", true, false, 0, 0},
        {R"({"data":{}})", true, false, 0, 0},
        {R"({"data":{"apps":null}})", true, false, 0, 0},
        {R"({"data":{"apps":"x"}})", true, false, 0, 0},
        {R"({"data":{"apps":[]}})", true, true, 0, 0},
        {R"({"data":{"apps":[1,"a",null,[],{"app_id":1}]}})", true, true, 1, 4},
        {R"({"data":{"apps":[{"app_id":2147483648}]}})", true, true, 0, 1},  // past int
        {R"({"data":{"apps":[{"app_id":-5}]}})", true, true, 1, 0},
        {R"({"data":{"apps":[{"app_id":true}]}})", true, true, 0, 1},
        {R"({"data":{"apps":[{"app_id":1,"ac_image1":7}]}})", true, true, 0, 1},
        {R"({"data":{"apps":[{"app_id":null,"app_name":null}]}})", true, true, 1, 0},  // null reads as missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const AppListParse p = parseAppList(c.body, std::strlen(c.body));
        EXPECT_EQ(p.isJson, c.isJson);
        EXPECT_EQ(p.hasApps, c.hasApps);
        EXPECT_EQ(p.apps.size(), c.apps);
        // Only the total is compared, so the table fixes how many entries are dropped and not
        // which counter took them.
        EXPECT_EQ(p.notObjects + p.wrongTypes + p.overLong, c.leftOut);
        // An error text belongs to unreadable bodies alone: {"data":5} has no apps, yet its error
        // must be empty.
        EXPECT_EQ(p.error.empty(), c.isJson);
    }
}

// Names are cut to 40 characters, never inside one; an over-long address drops its app.
TEST(AppListParserTest, BoundsNamesAndAddresses) {
    // The prefix is 9 bytes, so this address has 2057 bytes and breaks the limit of 2048. atLimit
    // leaves those 9 bytes out, because its row puts the same prefix in front: 9 + 2039 = 2048,
    // which must still pass.
    const std::string longAddress = "http://h/" + std::string(2048, 'a');
    const std::string atLimit = std::string(2048 - 9, 'b');
    struct Case {
        const char* what;
        std::string app;
        // Must be 0 or 1, since the loop computes 1 - apps in an unsigned type.
        size_t apps;
        std::string name;  // of the one app kept
        bool cut;
    };
    const std::string han = "\xe6\xb8\xb8";  // one character, three bytes
    std::string forty, fortyOne;
    // Forty of these take 120 bytes. A limit counted in bytes would cut at byte 40, inside the
    // 14th character, so the row that expects all forty back proves that characters are counted.
    for (int i = 0; i < 40; ++i) forty += han;
    fortyOne = forty + han;
    const Case cases[] = {
        {"short name", R"({"app_name":"Pony"})", 1, "Pony", false},
        {"40 three-byte characters", R"({"app_name":")" + forty + R"("})", 1, forty, false},
        {"41 ASCII characters", R"({"app_name":")" + std::string(41, 'x') + R"("})", 1, std::string(40, 'x'), true},
        {"41 three-byte characters", R"({"app_name":")" + fortyOne + R"("})", 1, forty, true},
        {"400000 characters", R"({"app_name":")" + std::string(400000, 'y') + R"("})", 1, std::string(40, 'y'), true},
        {"link over 2048 bytes", R"({"app_name":"L","app_link":")" + longAddress + R"("})", 0, "", false},
        {"icon over 2048 bytes", R"({"app_name":"I","app_image":")" + longAddress + R"("})", 0, "", false},
        {"second picture over 2048 bytes", R"({"app_name":"S","ac_image1":")" + longAddress + R"("})", 0, "", false},
        {"icon of exactly 2048 bytes", R"({"app_name":"E","app_image":"http://h/)" + atLimit + R"("})", 1, "E", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body = R"({"data":{"apps":[)" + c.app + "]}}";
        const AppListParse p = parseAppList(body.data(), body.size());
        // A wrong count ends the test here, before apps[0] is read from a list that may be empty.
        ASSERT_EQ(p.apps.size(), c.apps);
        // Each body holds one app, so it is either kept or counted as over-long: 1 - 1 = 0 or 1 -
        // 0 = 1.
        EXPECT_EQ(p.overLong, 1 - c.apps);
        if (c.apps == 1) {
            EXPECT_EQ(p.apps[0].name, c.name);
        }
        EXPECT_EQ(p.namesCut, c.cut ? 1u : 0u);
    }
}

// The brackets balance, so nothing is cut off. What matters is that the call returns at all: one
// level of recursion per bracket, without a depth limit, would need 200000 stack frames.
TEST(AppListParserTest, DeepNestingDoesNotExhaustTheStack) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const AppListParse p = parseAppList(deep.data(), deep.size());
    EXPECT_FALSE(p.isJson);
}

// Only the first equals sign divides, so "a=b=c" gives "b=c". A link without one is taken whole,
// and one that ends in it gives an empty name.
TEST(AppListParserTest, PackageNameIsWhatFollowsTheFirstEquals) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://play.example/store?id=com.example.kids.puzzle", "com.example.kids.puzzle"},
        {"com.example.plain", "com.example.plain"},
        {"a=b=c", "b=c"},
        {"trailing=", ""},
        {"", ""},
    };
    for (const auto& [link, package] : cases) EXPECT_EQ(packageNameOf(link), package) << link;
}

// --- Picture header ---------------------------------------------------------------

std::vector<uint8_t> png(uint32_t w, uint32_t h) {
    // The eight signature bytes, then the IHDR chunk's length of 13 as a big-endian number and its
    // type.
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Width comes before height, each with its highest byte first: 180 becomes 0, 0, 0, 180.
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    // Five bytes for the rest of IHDR and four for its checksum make 33 in all. They are zeros, so
    // the cases that expect a size rest on the signature, the chunk's start and the two numbers.
    b.resize(b.size() + 9, 0);
    return b;
}

std::vector<uint8_t> jpeg(uint16_t w, uint16_t h, bool withAppSegment = true) {
    std::vector<uint8_t> b = {0xff, 0xd8};
    // The segment length 6 counts its own two bytes and the four letters, so a reader that skips
    // by it lands on the fill byte.
    if (withAppSegment) b.insert(b.end(), {0xff, 0xe0, 0x00, 0x06, 'J', 'F', 'I', 'F'});
    b.insert(b.end(), {0xff, 0xff});  // a fill byte before the next marker
    // The frame header's length 0x000b is 11: two for itself, one for precision, four for the
    // size, one for the component count and three for the single component. Height stands before
    // width, the reverse of PNG, so 640 x 480 starts with 0x01 0xe0.
    b.insert(b.end(), {0xc0, 0x00, 0x0b, 0x08, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1, 1, 0x11, 0});
    return b;
}

// Reading and judging are separate steps. A PNG of 1025 x 10 still reports its kind and size and
// is refused only by checkPicture, while a header that can't be read gives None and 0 x 0.
TEST(PictureHeaderTest, TableOfHeaders) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        PictureHeader::Kind kind;
        int width;
        int height;
        bool accepted;
    };
    using K = PictureHeader::Kind;
    // A side of 0 or past 2147483647 makes the header unreadable instead of merely too large;
    // 0x80000000 is the first value past int. The cut JPEG declares a segment of 0x4000, or 16384,
    // bytes with only two after the length.
    const Case cases[] = {
        {"png", png(180, 180), K::Png, 180, 180, true},
        {"png at the limit", png(1024, 1024), K::Png, 1024, 1024, true},
        {"png too wide", png(1025, 10), K::Png, 1025, 10, false},
        {"png claiming 100000 x 100000", png(100000, 100000), K::Png, 100000, 100000, false},
        {"png of zero width", png(0, 10), K::None, 0, 0, false},
        {"png past int", png(0x80000000u, 1), K::None, 0, 0, false},
        {"jpeg", jpeg(640, 480), K::Jpeg, 640, 480, true},
        {"jpeg without app segment", jpeg(16, 16, false), K::Jpeg, 16, 16, true},
        {"jpeg too tall", jpeg(100, 2000), K::Jpeg, 100, 2000, false},
        {"jpeg height left to DNL", jpeg(100, 0), K::None, 0, 0, false},
        {"jpeg scan before frame", {0xff, 0xd8, 0xff, 0xda, 0x00, 0x02}, K::None, 0, 0, false},
        {"jpeg cut in a segment", {0xff, 0xd8, 0xff, 0xe0, 0x40, 0x00, 1, 2}, K::None, 0, 0, false},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, K::None, 0, 0, false},
        {"empty", {}, K::None, 0, 0, false},
        {"png signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, K::None, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the empty case data() may be null, so the size has to be looked at before any byte.
        const PictureHeader h = readPictureHeader(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(h.kind, c.kind);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
        EXPECT_EQ(checkPicture(c.bytes.data(), c.bytes.size()).empty(), c.accepted);
    }
}

TEST(PictureHeaderTest, MoreThanTwoMebibytesIsRefusedWhateverTheHeader) {
    std::vector<uint8_t> big = png(10, 10);
    // Zeros go behind the header and leave it as it was, so only the length decides. Exactly
    // 2097152 bytes pass, and one more is refused with a text that names the limit.
    big.resize(2 * 1024 * 1024, 0);
    EXPECT_EQ(checkPicture(big.data(), big.size()), "");
    big.push_back(0);
    EXPECT_NE(checkPicture(big.data(), big.size()).find("more than 2097152"), std::string::npos);
}

TEST(PictureHeaderTest, ARealPngAndJpegFromTheImageWriterPass) {
    ScratchDir dir;
    engine::Image image(40, 30, engine::Color4B(1, 2, 3, 255));
    ASSERT_TRUE(image.saveToPNG(dir.path() + "/a.png"));
    // Binary mode matters because the PNG signature holds line-end bytes that a text mode may
    // translate.
    std::ifstream in(dir.path() + "/a.png", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const PictureHeader h = readPictureHeader(bytes.data(), bytes.size());
    EXPECT_EQ(h.kind, PictureHeader::Kind::Png);
    EXPECT_EQ(h.width, 40);
    EXPECT_EQ(h.height, 30);
}

// --- Back-off -------------------------------------------------------------------------

TEST(RetryBackoffTest, CeilingDoublesFromOneSecondUpToSixty) {
    // Indexed by the number of failures: none means no wait, then 2 to the power of failures - 1.
    // The seventh would give 64 and is held at 60.
    const double expected[] = {0, 1, 2, 4, 8, 16, 32, 60, 60, 60};
    for (int failures = 0; failures < 10; ++failures)
        EXPECT_DOUBLE_EQ(RetryBackoff::ceilingFor(failures, 1.0, 60.0), expected[failures]) << failures;
    // Doubling 4999 times goes past what a double can hold, and the cap must still come out.
    EXPECT_DOUBLE_EQ(RetryBackoff::ceilingFor(5000, 1.0, 60.0), 60.0);
}

TEST(RetryBackoffTest, WaitsAreFullJitterBelowTheCeilingAndSeeded) {
    RetryBackoff a({1.0, 60.0, 77});
    RetryBackoff b({1.0, 60.0, 77});
    double sumLate = 0;
    for (int failures = 1; failures <= 200; ++failures) {
        const double wait = a.nextDelay(failures);
        // Equal seeds give equal sequences only while both objects are asked equally often, hence
        // one draw from each per round.
        EXPECT_EQ(wait, b.nextDelay(failures));
        EXPECT_GE(wait, 0.0);
        EXPECT_LE(wait, RetryBackoff::ceilingFor(failures, 1.0, 60.0));
        // From the seventh failure on the ceiling is 60, so these 190 draws share one range.
        if (failures > 10) sumLate += wait;
    }
    // Spread over the whole range, not bunched at the ceiling: the mean of 190 draws below 60 s.
    EXPECT_GT(sumLate / 190, 20.0);
    // An even spread has its mean at 30, and the mean of 190 draws strays from it by about 1.3 s,
    // so 20 to 40 leaves wide room.
    EXPECT_LT(sumLate / 190, 40.0);
}

// With base and cap both replaced by 1 second, ten failures still wait at most 1 second, where
// uncapped doubling would allow 512.
TEST(RetryBackoffTest, NonsenseSettingsFallBackToSafeOnes) {
    RetryBackoff r({0.0, -3.0, 1});
    EXPECT_DOUBLE_EQ(r.getSettings().baseSeconds, 1.0);
    EXPECT_DOUBLE_EQ(r.getSettings().capSeconds, 1.0);
    EXPECT_LE(r.nextDelay(10), 1.0);
}

// --- Close badges ----------------------------------------------------------------------

class BadgeTest : public PromoFixture {};

TEST_F(BadgeTest, GetNotGoodIndexSortsAndNamesTheBadgeToRedraw) {
    struct Case {
        int badges[6];
        int sorted[6];
        // Position after sorting, 0 to 5, or 666 when all neighbours are at least 2 apart.
        int index;
    };
    const Case cases[] = {
        {{1, 6, 10, 20, 30, 40}, {1, 6, 10, 20, 30, 40}, 666},
        {{40, 30, 20, 10, 6, 1}, {1, 6, 10, 20, 30, 40}, 666},
        {{0, 1, 5, 9, 12, 15}, {0, 1, 5, 9, 12, 15}, 1},     // neighbours 1 apart: the upper one
        {{3, 3, 8, 10, 13, 16}, {3, 3, 8, 10, 13, 16}, 0},   // equal: the lower one
        {{0, 2, 4, 6, 8, 9}, {0, 2, 4, 6, 8, 9}, 5},
        {{0, 2, 4, 6, 8, 10}, {0, 2, 4, 6, 8, 10}, 666},     // exactly 2 apart is fine
    };
    for (const Case& c : cases) {
        std::copy(c.badges, c.badges + 6, feed()->Bottom_New);
        // This call sorts Bottom_New in place, so the order is compared only afterwards.
        EXPECT_EQ(feed()->getNotGoodIndex(), c.index);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(feed()->Bottom_New[k], c.sorted[k]);
    }
    // The log is kept across the rows, and three of them have 0 as their smallest badge.
    EXPECT_TRUE(logged("AppList : Bottom_New[0] = 0"));
}

// The feed is new and its lists are empty, so even index 0 lies past the end. Neither the picture
// queue nor the HTTP client may hold anything afterwards.
TEST_F(BadgeTest, PictureRequestsOutOfRangeDoNothing) {
    for (int index : {-1, 0, 5, 1000}) {
        feed()->addPngHttp(index);
        feed()->addPngHttp2(index);
        feed()->addPngHttp3(index);
    }
    EXPECT_TRUE(feed()->pngHttpList.empty());
    EXPECT_EQ(engine::HttpClient::getInstance()->getPendingCount(), 0u);
}

TEST_F(BadgeTest, FirstViewFlagStartsTrue) {
    EXPECT_TRUE(feed()->getisFirst());
    feed()->setisFirst(false);
    EXPECT_FALSE(feed()->getisFirst());
    // Only the range is fixed for newType, 0 to 5, not one value.
    EXPECT_GE(feed()->newType, 0);
    EXPECT_LT(feed()->newType, 6);
}

}  // namespace
