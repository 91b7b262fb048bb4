// The feed when the network or the service misbehaves: a service that is down
// and comes up later, and a hostile server whose list or picture answers are
// broken in one way each. Nothing may crash, nothing broken may be kept, and
// retries wait out their back-off.
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "HostileServer.h"
#include "PictureBombs.h"
#include "PromoServer.h"
#include "PromoTestSupport.h"

using namespace promotest;

namespace {

// The bytes of a PNG that starts like any other but claims the given size.
std::string pngClaiming(uint32_t width, uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The header chunk: length 13, the name IHDR, width and height with the high byte first, 8
    // bits a channel, colour type 6 (RGBA), three zero settings, then four zeros in the checksum's
    // place. A width of 100000 becomes the bytes 0, 1, 134, 160.
    const unsigned char ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
                                  uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height),
                                  8, 6, 0, 0, 0, 0, 0, 0, 0};
    png.append(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
    // Zeros follow where the image data chunks should stand, so a reader that accepts the header
    // still finds no pixels.
    png.append(4096, '\0');
    return png;
}

// The 16 x 16 size is what APictureThatFailedArrivesLater checks at its end, so the two must
// change together.
std::string goodPng() { return testsupport::pngBytesOf(engine::Image(16, 16, engine::Color4B(255, 0, 0, 255))); }

using testsupport::Handler;
using testsupport::HostileServer;

// A well-formed answer of two apps whose pictures live on the same server.
std::string goodList(const std::string& base, const std::string& type) {
    // The list type goes into names and links, so the three lists hold different apps: type t
    // gives "Onet" with the link x?id=onet. Both arguments are pasted into the JSON unescaped and
    // must hold no quotes or backslashes.
    return R"({"data":{"apps":[{"app_id":1,"app_name":"One)" + type + R"(","app_link":"x?id=one)" + type +
           R"(","app_image":")" + base + R"(/pic/one"},{"app_id":2,"app_name":"Two)" + type +
           R"(","app_link":"x?id=two)" + type + R"(","app_image":")" + base + R"(/pic/two"}]}})";
}

// Adds nothing to PromoFixture; it gives these tests a suite name and the two parameterised
// classes below a common base.
class FaultTest : public PromoFixture {};

// --- The service is down, then comes up ------------------------------------------

TEST_F(FaultTest, ServiceDownThenUpLoadsAfterTheBackOffWithBoundedRequests) {
    // The port number is kept, because PromoServer later listens on the same one and the feed's
    // address then needs no change.
    const int port = testsupport::closedLoopbackPort();
    ASSERT_GT(port, 0);
    feed()->setServerUrl("http://127.0.0.1:" + std::to_string(port));
    requestAllLists();
    // Ten seconds of game time with nobody listening.
    pumpGameSeconds(10.0);
    // Counted before the server starts, so this number covers the time without service;
    // allFailures below also takes in any failure that came later.
    const size_t failures = countLogs("http fail: ");
    EXPECT_FALSE(allLoaded());
    EXPECT_TRUE(logged("AppList : http_xin_app asked again in"));

    const PromoCatalogue catalogue = sampleCatalogue();
    // Declared before server and therefore destroyed after it, so the icon files outlast the
    // server that hands them out.
    ScratchDir pictures;
    ASSERT_TRUE(writeIcons(catalogue, pictures.path()));
    PromoServer server;
    std::string error;
    ASSERT_TRUE(server.start(catalogue, pictures.path(), "127.0.0.1", port, error)) << error;
    // Both ends of the wait are read from the director's clock, so it is measured in game time and
    // not in the time the test takes to run.
    const double upAt = director()->getTotalTime();
    ASSERT_TRUE(pumpUntil([&] { return allLoaded(); }, 30.0));
    const double waited = director()->getTotalTime() - upAt;
    const size_t allFailures = countLogs("http fail: ");
    const size_t listRequests = allFailures + 3;  // every failure was one request; each list then loaded once
    std::printf("[ promo ] service down 10 s: %zu list requests in all (%zu failed), loaded %.1f s after it came up\n",
                listRequests, allFailures, waited);
    // Immediate retries would send one request per frame: 600 in 10 s per list.
    EXPECT_GE(failures, 3u);
    // Twelve requests for each of the three lists, 36 in all, against some 1800 if every frame
    // sent one for each list.
    EXPECT_LE(listRequests, 3u * 12u);
    EXPECT_LE(waited, 3 * 12.8 + 1.0);  // the longest wait after 8 failures, a few times over
    // The client is shut down while server still exists; server and the picture folder are
    // destroyed when the test returns.
    engine::HttpClient::getInstance()->shutdown();
}

// A retry waits on the running scene; when that scene is replaced, the list
// can be asked for again instead of waiting for a retry that never comes.
TEST_F(FaultTest, ARetryLostWithItsSceneDoesNotBlockTheList) {
    feed()->setServerUrl("http://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()));
    // The wait must be long enough that the retry cannot fire during the test; otherwise a request
    // seen at the end might come from the retry and not from the change of scene.
    feed()->setRetrySettings({30.0, 60.0, 5});
    feed()->addXinAppHttp();
    // The log line shows that the first request has failed and its retry is set. Without this wait
    // the next call could meet a request still under way.
    ASSERT_TRUE(pumpUntil([&] { return logged("AppList : http_xin_app asked again in"); }));
    feed()->addXinAppHttp();  // waiting out its back-off: not sent
    EXPECT_TRUE(feed()->appHttpList.empty());
    // Replacing the running scene takes the pending retry with it, which is the state the next
    // call has to recover from.
    director()->runWithScene(engine::Scene::create());
    feed()->addXinAppHttp();
    // No frame is pumped between the call and this check, so the new request is looked for while
    // it still stands in the list.
    ASSERT_EQ(feed()->appHttpList.size(), 1u);
    EXPECT_EQ(feed()->appHttpList[0], "http_xin_app");
}

// --- Broken list answers -----------------------------------------------------------

struct ListFault {
    // Becomes part of the test's name, so it may hold just letters, digits and underscores and
    // must differ from the other names in its suite.
    const char* name;
    // Answers the retries as well as the first requests, so the fault lasts for the whole test.
    Handler lists;
    const char* logFragment;
    bool retried;  // a failure is asked again after its back-off; an answer whose apps are all broken is not
};
// GoogleTest finds this by argument type and prints the name when a case fails; without it the
// message would show the raw bytes of the struct.
void PrintTo(const ListFault& f, std::ostream* os) { *os << f.name; }

// WithParamInterface adds GetParam alone. TestWithParam would bring in a second testing::Test
// beside the one FaultTest already has.
class ListFaultTest : public FaultTest, public ::testing::WithParamInterface<ListFault> {};

TEST_P(ListFaultTest, KeepsNothingBrokenAndNeverStorms) {
    const ListFault& fault = GetParam();
    // The picture handler is a mere filler: no app is kept from these answers, so no picture
    // should be asked for.
    HostileServer server(fault.lists, [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    feed()->setServerUrl(server.url());
    requestAllLists();
    pumpGameSeconds(5.0);

    EXPECT_TRUE(logged(fault.logFragment)) << "expected a log line with: " << fault.logFragment;
    // An answer that is no answer leaves its list waiting for the next try;
    // a real one, however broken its apps, is the list (empty).
    EXPECT_EQ(allLoaded(), !fault.retried);
    EXPECT_TRUE(feed()->tuiChuApps.empty() && feed()->xinApps.empty() && feed()->huoBaoApps.empty());
    if (fault.retried) {
        // The first round takes one request for each list, three in all, so a fourth proves that
        // something was retried.
        EXPECT_GT(server.listRequests, 3);       // asked again ...
        // Ten for each list in five seconds; a retry every frame would come to about 300.
        EXPECT_LE(server.listRequests, 3 * 10);  // ... but not once a frame
    } else {
        // A real answer counts as loaded even when nothing in it could be kept, so it must not be
        // asked for again.
        EXPECT_EQ(server.listRequests, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListFaultTest,
    ::testing::Values(
        ListFault{"status500",
                  [](const httplib::Request&, httplib::Response& r) {
                      r.status = 500;
                      // The body is a valid empty list, so the status alone has to make this a
                      // failure. If it were ignored, the lists would count as loaded.
                      r.set_content("{\"data\":{\"apps\":[]}}", "application/json");
                  },
                  "http fail: HTTP status 500", true},
        // The length says more than ever comes; the connection closes early.
        ListFault{"cutConnection",
                  [](const httplib::Request&, httplib::Response& r) {
                      // The header promises 1000 bytes, but the provider writes 29 and then gives
                      // up.
                      r.set_content_provider(1000, "application/json",
                                             [](size_t offset, size_t, httplib::DataSink& sink) {
                                                 // httplib calls the provider again with offset 29
                                                 // for the remainder; returning false makes it drop
                                                 // the connection.
                                                 if (offset > 0) return false;
                                                 const std::string half = R"({"data":{"apps":[{"app_id":1,)";
                                                 sink.write(half.data(), half.size());
                                                 return true;
                                             });
                  },
                  "http fail: ", true},
        // A whole HTTP answer whose JSON stops in the middle.
        ListFault{"truncatedJson",
                  [](const httplib::Request&, httplib::Response& r) {
                      // The length header matches this short body, so the HTTP exchange succeeds
                      // and the fault first shows when the JSON is parsed. That is why the
                      // expected log line is not an "http fail".
                      r.set_content(R"({"data":{"apps":[{"app_id":1,"app_name":"Cut)", "application/json");
                  },
                  "answer is not a JSON object", true},
        ListFault{"threeMebibytes",
                  [](const httplib::Request&, httplib::Response& r) {
                      // The JSON is well formed around a name of 3145728 letters, so size is the
                      // one thing wrong with it.
                      std::string body = R"({"data":{"apps":[{"app_id":1,"app_name":")";
                      body.append(3 * 1024 * 1024, 'x');
                      body += R"("}]}})";
                      r.set_content(body, "application/json");
                  },
                  "http fail: body larger than", true},
        ListFault{"redirectToFile",
                  [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); },
                  "http fail: ", true},
        ListFault{"htmlPage",
                  [](const httplib::Request&, httplib::Response& r) {
                      r.set_content("<html>%s%n%s</html>", "text/html");
                  },
                  "answer is not a JSON object", true},
        // Every member of the wrong type: JSON, but no app is well formed.
        ListFault{"wrongTypes",
                  [](const httplib::Request&, httplib::Response& r) {
                      // Four objects each have one bad member: a string id, a number as name, an
                      // array as link and a fractional id. The string "app" and the number 3 are
                      // no objects, which makes the 2 and 4 of the log line. The apps array itself
                      // is real, so there is no retry.
                      r.set_content(R"({"data":{"apps":[{"app_id":"7","app_name":"A","app_link":"x=a"},
                                        {"app_id":8,"app_name":12,"app_link":"x=b"},
                                        {"app_id":9,"app_link":["x=c"]},
                                        {"app_id":9.5,"app_link":"x=d"}, "app", 3]}})",
                                    "application/json");
                  },
                  "answer: kept 0 of 6 apps; left out: 2 not objects, 4 with a member of the wrong type", false},
        ListFault{"appsNotAnArray",
                  [](const httplib::Request&, httplib::Response& r) {
                      // The apps member is an object here, so there is no list to read at all, and
                      // unlike wrongTypes the request is retried.
                      r.set_content(R"({"data":{"apps":{"app_id":1}}})", "application/json");
                  },
                  "answer has no \"data\" object with an \"apps\" array", true}),
    [](const ::testing::TestParamInfo<ListFault>& info) { return std::string(info.param.name); });

TEST_F(FaultTest, WrongMemberTypesKeepOnlyTheWellFormedApps) {
    HostileServer server(
        [](const httplib::Request&, httplib::Response& r) {
            // Apps 1, 3 and 5 have a wrong type in id, name and link. App 4 stays although its
            // ac_image1 is null, so a null there is taken as absent and not as a wrong type.
            r.set_content(R"({"data":{"apps":[
                {"app_id":"1","app_name":"String id","app_link":"x=a"},
                {"app_id":2,"app_name":"Good","app_link":"x=good","app_image":"http://127.0.0.1:1/g.png"},
                {"app_id":3,"app_name":{"no":1},"app_link":"x=c"},
                {"app_id":4,"app_name":"Also good","app_link":"x=also","app_image":"http://127.0.0.1:1/a.png","ac_image1":null},
                {"app_id":5,"app_name":"Bad link","app_link":5}]}})",
                          "application/json");
        },
        [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    feed()->setServerUrl(server.url());
    feed()->addXinAppHttp();
    ASSERT_TRUE(pumpUntil([&] { return feed()->isXinLoaded; }));
    ASSERT_EQ(feed()->xinApps.size(), 2u);
    // The kept apps stand in the order of the answer, with no gap where a broken one was dropped.
    EXPECT_EQ(feed()->xinApps[0].name, "Good");
    EXPECT_EQ(feed()->xinApps[1].name, "Also good");
    EXPECT_EQ(countLogs("http_xin_app answer: kept 2 of 5 apps; left out: 3 with a member of the wrong type;"), 1u);
}

// Text from the server goes into log lines only as an argument.
TEST_F(FaultTest, ServerTextWithFormatDirectivesIsLoggedAsText) {
    HostileServer server(
        [](const httplib::Request&, httplib::Response& r) {
            // Used as a printf format, %s would read an argument that was not passed and %n would
            // write through one.
            r.set_content(R"({"data":{"apps":[{"app_id":1,"app_name":"%s%s%n","app_link":"x=%n%s","app_image":"http://127.0.0.1:1/p.png"}]}})",
                          "application/json");
        },
        [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    feed()->setServerUrl(server.url());
    feed()->addHuoBaoAppHttp();
    ASSERT_TRUE(pumpUntil([&] { return feed()->isHuoBaoLoaded; }));
    // The package name is what follows the equals sign in app_link: x=%n%s gives %n%s.
    EXPECT_TRUE(logged("AppList : package_name = %n%s is not installed"));
    EXPECT_TRUE(logged("http huobao_app name:%s%s%n\n"));
}

// --- Broken pictures ----------------------------------------------------------------

struct PictureFault {
    const char* name;
    Handler pictures;
    const char* logFragment;
};
void PrintTo(const PictureFault& f, std::ostream* os) { *os << f.name; }

class PictureFaultTest : public FaultTest, public ::testing::WithParamInterface<PictureFault> {};

TEST_P(PictureFaultTest, IsAFailedDownloadAskedAgainOnlyAfterItsBackOff) {
    const PictureFault& fault = GetParam();
    // The list handler needs the server's address, which is known once the server runs. It
    // therefore holds a reference to this string, which is filled in before the feed learns the
    // address and, being declared first, outlives the server.
    std::string base;
    HostileServer server(
        [&base](const httplib::Request& q, httplib::Response& r) {
            r.set_content(goodList(base, q.get_param_value("type")), "application/json");
        },
        fault.pictures);
    base = server.url();
    feed()->setServerUrl(server.url());
    requestAllLists();
    ASSERT_TRUE(pumpUntil([&] { return allLoaded(); }));
    // The lists are in by now, so these three seconds go to the pictures and their retries.
    pumpGameSeconds(3.0);

    EXPECT_TRUE(logged(fault.logFragment)) << "expected a log line with: " << fault.logFragment;
    for (const auto* list : {&feed()->tuiChuApps, &feed()->xinApps, &feed()->huoBaoApps})
        for (const APP_TYPE& app : *list) EXPECT_FALSE(app.picture) << app.name;
    // Six pictures, each asked again after its own wait: a few each in 3 s,
    // where a retry every tick would be 150.
    EXPECT_GT(server.pictureRequests, 6);
    EXPECT_LE(server.pictureRequests, 6 * 8);
    EXPECT_TRUE(logged("asked again in"));
    // Read and refused off the main thread: no frame waits for it.
    EXPECT_LE(longestFrameMs, 50.0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFaultTest,
    ::testing::Values(
        PictureFault{"hugePngHeader",
                     [](const httplib::Request&, httplib::Response& r) {
                         // At four bytes a pixel this would unpack to 40 GB, so it has to be
                         // refused from the header, before memory is set aside.
                         r.set_content(pngClaiming(100000, 100000), "image/png");
                     },
                     "http fail: picture refused: PNG of 100000 x 100000, larger than 1024 x 1024"},
        PictureFault{"notAPicture",
                     [](const httplib::Request&, httplib::Response& r) { r.set_content("GIF89a....", "image/gif"); },
                     "http fail: picture refused: neither a PNG nor a JPEG"},
        PictureFault{"pngThatDoesNotDecode",
                     [](const httplib::Request&, httplib::Response& r) {
                         // 64 x 64 is within the size limit, so this one gets past the check that
                         // stops hugePngHeader and fails for its missing image data.
                         r.set_content(pngClaiming(64, 64), "image/png");
                     },
                     "http fail: picture refused: PNG cut short"},
        PictureFault{"threeMebibytes",
                     [](const httplib::Request&, httplib::Response& r) {
                         std::string body = goodPng();
                         // The body begins with a whole, valid picture, so the refusal can come
                         // from nothing but its length.
                         body.append(3 * 1024 * 1024, '\0');
                         r.set_content(body, "image/png");
                     },
                     "http fail: body larger than"},
        PictureFault{"redirectToFile",
                     [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); },
                     "http fail: "},
        // Picture bombs: each passes the size and dimension checks.
        PictureFault{"jpegOf1000Scans",
                     [](const httplib::Request&, httplib::Response& r) {
                         r.set_content(testsupport::jpegWithScans(1000), "image/jpeg");
                     },
                     "http fail: picture refused: JPEG of more than 32 scans"},
        PictureFault{"pngWithBigTextChunks",
                     [](const httplib::Request&, httplib::Response& r) {
                         // Built on the first request and kept for later ones; building it again
                         // for every picture and retry would slow the server's answers.
                         static const std::string png = testsupport::pngWithTextChunks(200, 1 << 20);
                         r.set_content(png, "image/png");
                     },
                     "http fail: picture refused: PNG text chunks of"},
        PictureFault{"onePixelPngWithOversizedImageData",
                     [](const httplib::Request&, httplib::Response& r) {
                         // One RGBA pixel needs 5 bytes, a filter byte and four channels, which is
                         // the 5 in the log line. The data given unpacks to 64 MiB.
                         static const std::string png = testsupport::pngInflatingTo(1, 1, 64u << 20);
                         r.set_content(png, "image/png");
                     },
                     "http fail: picture refused: PNG image data far larger than 5 bytes its size needs"},
        PictureFault{"status500",
                     [](const httplib::Request&, httplib::Response& r) {
                         r.status = 500;
                         // The picture itself is good, so it is the status that must keep it out.
                         r.set_content(goodPng(), "image/png");
                     },
                     "http fail: HTTP status 500"}),
    [](const ::testing::TestParamInfo<PictureFault>& info) { return std::string(info.param.name); });

// An 8 x 6 orange JPEG, as an image editor writes it.
std::string tinyJpeg() {
    static const char kHex[] =
    "ffd8ffe000104a46494600010100000100010000ffdb0043000302020302020303030304030304050805050404050a07"
    "0706080c0a0c0c0b0a0b0b0d0e12100d0e110e0b0b1016101113141515150c0f171816141812141514ffdb0043010304"
    "0405040509050509140d0b0d141414141414141414141414141414141414141414141414141414141414141414141414"
    "1414141414141414141414141414ffc00011080006000803011100021101031101ffc400140001000000000000000000"
    "00000000000006ffc40014100100000000000000000000000000000000ffc40014010100000000000000000000000000"
    "000008ffc40014110100000000000000000000000000000000ffda000c03010002110311003f007a0e18afffd9";
    std::string bytes;
    // Each pair of hex digits becomes one byte: "d8" gives 216. Testing both characters stops the
    // loop at the string's end, and a last odd digit would be dropped.
    for (size_t i = 0; kHex[i] && kHex[i + 1]; i += 2) bytes.push_back(char(std::stoi(std::string(kHex + i, 2), nullptr, 16)));
    return bytes;
}

TEST_F(FaultTest, AJpegPictureIsTakenToo) {
    std::string base;
    // The picture handler refers to this string, so it is declared before the server and outlives
    // it.
    const std::string jpeg = tinyJpeg();
    HostileServer server(
        [&base](const httplib::Request& q, httplib::Response& r) {
            r.set_content(goodList(base, q.get_param_value("type")), "application/json");
        },
        [&jpeg](const httplib::Request&, httplib::Response& r) { r.set_content(jpeg, "image/jpeg"); });
    base = server.url();
    feed()->setServerUrl(server.url());
    requestAllLists();
    ASSERT_TRUE(pumpUntil([&] { return allLoaded() && allPictures(); }));
    const engine::Image& image = feed()->huoBaoApps[1].picture->getImage();
    EXPECT_EQ(image.getWidth(), 8);
    EXPECT_EQ(image.getHeight(), 6);
    const engine::Color4B p = image.getPixel(3, 3);
    // JPEG is lossy, so the colour is checked by bounds and not by exact values.
    EXPECT_GT(p.r, 230);
    EXPECT_LT(p.b, 30);
    // The fragment has no colon or reason, so it catches a failure of any kind, for lists as well
    // as pictures.
    EXPECT_EQ(countLogs("http fail"), 0u);
}

// A picture that failed once arrives when the server mends itself.
TEST_F(FaultTest, APictureThatFailedArrivesLater) {
    std::string base;
    // Requests may be handled on several server threads at once, so the count has to be atomic.
    std::atomic<int> served{0};
    const std::string png = goodPng();
    HostileServer server(
        [&base](const httplib::Request& q, httplib::Response& r) {
            r.set_content(goodList(base, q.get_param_value("type")), "application/json");
        },
        [&served, &png](const httplib::Request&, httplib::Response& r) {
            // Counting and comparing in one step lets exactly three requests fail, whichever
            // pictures they are for. Six pictures then take nine requests in all.
            if (++served <= 3) {
                r.status = 503;
                return;
            }
            r.set_content(png, "image/png");
        });
    base = server.url();
    feed()->setServerUrl(server.url());
    requestAllLists();
    ASSERT_TRUE(pumpUntil([&] { return allLoaded() && allPictures(); }));
    EXPECT_EQ(countLogs("http fail: HTTP status 503"), 3u);
    EXPECT_EQ(feed()->tuiChuApps[0].picture->getPixelsWide(), 16);
}

// An app without an icon address is left out: its slot would wait for a picture that never comes.
TEST_F(FaultTest, AnAppWithoutAnIconIsLeftOut) {
    HostileServer server(
        [](const httplib::Request&, httplib::Response& r) {
            // The first app lacks the member and the second has it empty; both count as having no
            // icon, which makes the 2 in the log line.
            r.set_content(R"({"data":{"apps":[
                {"app_id":1,"app_name":"No image","app_link":"x=none"},
                {"app_id":2,"app_name":"Empty image","app_link":"x=empty","app_image":""},
                {"app_id":3,"app_name":"Pictured","app_link":"x=pic","app_image":"http://127.0.0.1:1/p.png"}]}})",
                          "application/json");
        },
        [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    feed()->setServerUrl(server.url());
    feed()->addXinAppHttp();
    ASSERT_TRUE(pumpUntil([&] { return feed()->isXinLoaded; }));
    ASSERT_EQ(feed()->xinApps.size(), 1u);
    EXPECT_EQ(feed()->xinApps[0].name, "Pictured");
    EXPECT_EQ(countLogs("http_xin_app answer: kept 1 of 3 apps; left out: 2 without app_image;"), 1u);
}

}  // namespace
