// The feed against the real promotion service, started in process on a free
// port of 127.0.0.1 with the sample catalogue (or a small one of the test's).
#include <algorithm>
#include <set>

#include "PromoServer.h"
#include "PromoTestSupport.h"
#include "engine/scene/Node.h"

using namespace promotest;

namespace {

// Runs the promotion feed end to end: the service and the feed share one process, and each test
// pumps the game loop until the answers it waits for are in, then reads the feed's public lists,
// flags and log lines. A test that needs the service calls serve() before asking for a list,
// because serve() is what gives the feed its address. Installed packages are also set before
// asking, since they decide which apps the lists keep.
class FeedTest : public PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        ASSERT_FALSE(pictures.path().empty());
    }
    // Starts the service with this catalogue and points the feed at it.
    void serve(const PromoCatalogue& catalogue) {
        ASSERT_TRUE(writeIcons(catalogue, pictures.path()));
        std::string error;
        // Port 0 lets the system choose, so server.url() is only asked for after start() has
        // succeeded.
        ASSERT_TRUE(server.start(catalogue, pictures.path(), "127.0.0.1", 0, error)) << error;
        feed()->setServerUrl(server.url());
    }
    void loadEverything() {
        requestAllLists();
        // Needs all three lists to answer, as the picture ticker does not start before that. A
        // test that asks for a single list waits on that list's own flag instead.
        ASSERT_TRUE(pumpUntil([&] { return allLoaded() && allPictures(); }));
    }

    // Declared before the server and so destroyed after it: the directory outlives the service
    // that was given its path.
    ScratchDir pictures;
    PromoServer server;
};

TEST_F(FeedTest, AllThreeListsLoadAndEveryPictureArrives) {
    const PromoCatalogue catalogue = sampleCatalogue();
    serve(catalogue);
    loadEverything();

    // Fatal checks, because the loop below uses the feed's index on the catalogue's list too.
    ASSERT_EQ(feed()->tuiChuApps.size(), 4u);
    ASSERT_EQ(feed()->xinApps.size(), 6u);
    ASSERT_EQ(feed()->huoBaoApps.size(), 17u);
    const std::pair<const std::vector<APP_TYPE>*, int> lists[] = {{&feed()->tuiChuApps, PromoCatalogue::kExit},
                                                                  {&feed()->xinApps, PromoCatalogue::kNew},
                                                                  {&feed()->huoBaoApps, PromoCatalogue::kHot}};
    // Comparing by index checks the order as well as the content. This works only while nothing is
    // dropped: no app counts as installed and no link is repeated.
    for (const auto& [apps, type] : lists) {
        for (size_t i = 0; i < apps->size(); ++i) {
            const APP_TYPE& app = (*apps)[i];
            const CatalogueApp& wanted = catalogue.list(type)[i];
            SCOPED_TRACE(app.name);
            EXPECT_EQ(app.id, wanted.id);
            EXPECT_EQ(app.name, wanted.name);
            EXPECT_EQ(app.link, wanted.link);
            EXPECT_EQ(app.image, server.url() + "/icons/" + wanted.icon + ".png");
            // Fatal, as the next line dereferences the picture.
            ASSERT_TRUE(app.picture);
            EXPECT_EQ(app.picture->getPixelsWide(), 48);
        }
    }
    // The ticker lives on the running scene; the exit list's pictures say so.
    EXPECT_NE(scene->getChildByName("http_request_node"), nullptr);
    // 27 pictures arrived (4 + 6 + 17), yet this message is expected four times, once for each
    // exit app.
    EXPECT_EQ(countLogs("http png success"), 4u);
    EXPECT_EQ(countLogs("AppList : http_huobao_app"), 17u);
    // The text has to match the feed's log exactly, with its line break and the spelling "iamge".
    EXPECT_TRUE(logged("http xin_app name:Nail Art Studio\niamge:" + server.url() + "/icons/nails.png"));
    EXPECT_EQ(countLogs("http fail"), 0u);

    // Once loaded, nothing is asked for again ...
    const size_t served = server.requestCount();
    requestAllLists();
    // A second of game time gives a repeated request the chance to show up in the count.
    pumpGameSeconds(1.0);
    EXPECT_EQ(server.requestCount(), served);
    // ... and a late answer for a loaded list changes nothing.
    engine::HttpResponse late;
    late.tag = "http_xin_app";
    late.succeeded = true;
    const std::string body = R"({"data":{"apps":[{"app_id":9,"app_name":"Late","app_link":"x=late"}]}})";
    late.body.assign(body.begin(), body.end());
    feed()->onResponseCallback(engine::HttpClient::getInstance(), late);
    EXPECT_EQ(feed()->xinApps.size(), 6u);
}

TEST_F(FeedTest, FewerThanFifteenHotAppsAreNotRedrawnForCloseness) {
    PromoCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.loadText(R"({"lists": {"hot": [
        {"id": 1, "name": "A", "link": "x=a", "icon": "a"}, {"id": 2, "name": "B", "link": "x=b", "icon": "b"},
        {"id": 3, "name": "C", "link": "x=c", "icon": "c"}]}})",
                                   error))
        << error;
    serve(catalogue);
    feed()->addHuoBaoAppHttp();
    ASSERT_TRUE(pumpUntil([&] { return feed()->isHuoBaoLoaded; }));
    EXPECT_LT(feed()->Bottom_New[0], 4);
    for (int k = 1; k < 6; ++k) EXPECT_LT(feed()->Bottom_New[k], 3);
    // With a long list the first of these messages does appear, as the seed test expects, so its
    // absence shows that the three-app list skipped that step.
    EXPECT_FALSE(logged("AppList : Bottom_New["));
    EXPECT_FALSE(logged("AppList : while (true)"));
    // The other two lists never answered: no picture ticker yet.
    EXPECT_EQ(scene->getChildByName("http_request_node"), nullptr);
}

TEST_F(FeedTest, InstalledAppsAreDroppedByThePackageAfterTheFirstEquals) {
    serve(sampleCatalogue());
    // The third entry is only a prefix of the real packages. Were it matched as one,
    // com.example.kids.pony would count as installed too; compared whole, it drops nothing, so the
    // hot list goes from 17 to 16 and the new list from 6 to 5.
    TikoData::getInstance()->setAppList({"com.example.kids.puzzle", "com.example.kids.nails", "com.example.kids"});
    loadEverything();

    auto names = [](const std::vector<APP_TYPE>& apps) {
        std::set<std::string> out;
        for (const APP_TYPE& a : apps) out.insert(a.name);
        return out;
    };
    EXPECT_EQ(feed()->huoBaoApps.size(), 16u);
    EXPECT_EQ(names(feed()->huoBaoApps).count("Puzzle Parade"), 0u);
    EXPECT_EQ(feed()->xinApps.size(), 5u);
    EXPECT_EQ(names(feed()->xinApps).count("Nail Art Studio"), 0u);
    EXPECT_EQ(feed()->tuiChuApps.size(), 4u);
    EXPECT_TRUE(logged("AppList : package_name = com.example.kids.puzzle is installed"));
    EXPECT_TRUE(logged("AppList : package_name = com.example.kids.pony is not installed"));
}

TEST_F(FeedTest, DuplicateLinkKeepsTheFirstAndALinkWithoutEqualsIsComparedWhole) {
    PromoCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.loadText(R"({"lists": {
        "exit": [{"id": 1, "name": "First", "link": "store?id=com.a", "icon": "a"},
                 {"id": 2, "name": "Second", "link": "store?id=com.a", "icon": "b"},
                 {"id": 3, "name": "Plain", "link": "com.b", "icon": "c"},
                 {"id": 4, "name": "Other", "link": "store?id=com.c", "icon": "d"}],
        "new": [{"id": 5, "name": "New", "link": "store?id=com.d", "icon": "a"}],
        "hot": [{"id": 6, "name": "Hot", "link": "store?id=com.e", "icon": "a"}]}})",
                                   error))
        << error;
    serve(catalogue);
    TikoData::getInstance()->setAppList({"com.b"});
    loadEverything();

    // Of four exit apps two remain: "Second" repeats the link of "First", and "Plain" has no
    // equals sign, so its whole link com.b is compared and found installed.
    ASSERT_EQ(feed()->tuiChuApps.size(), 2u);
    EXPECT_EQ(feed()->tuiChuApps[0].name, "First");
    EXPECT_EQ(feed()->tuiChuApps[1].name, "Other");
    // One picture for the same icon under two list prefixes: two requests, two pictures.
    EXPECT_TRUE(feed()->xinApps[0].picture && feed()->huoBaoApps[0].picture);
}

TEST_F(FeedTest, EveryAppInstalledSetsTheFlagsAndKeepsNothing) {
    const PromoCatalogue catalogue = sampleCatalogue();
    serve(catalogue);
    std::vector<std::string> installed;
    for (int type : {PromoCatalogue::kExit, PromoCatalogue::kNew, PromoCatalogue::kHot})
        for (const std::string& p : packagesOf(catalogue, type)) installed.push_back(p);
    TikoData::getInstance()->setAppList(installed);

    requestAllLists();
    // A loaded flag means the list was answered, not that it holds apps, so all three are set even
    // though every app is dropped.
    ASSERT_TRUE(pumpUntil([&] { return allLoaded(); }));
    pumpGameSeconds(0.5);
    EXPECT_TRUE(feed()->tuiChuApps.empty());
    EXPECT_TRUE(feed()->xinApps.empty());
    EXPECT_TRUE(feed()->huoBaoApps.empty());
    EXPECT_TRUE(feed()->pngHttpList.empty());  // the ticker runs and finds nothing to fetch
    EXPECT_NE(scene->getChildByName("http_request_node"), nullptr);
}

// Different draws of rand(): with 15 or more hot apps the six sorted badges
// always end at least 2 apart, inside the list.
TEST_F(FeedTest, WithFifteenOrMoreHotAppsNoTwoSortedBadgesAreWithinOne) {
    const PromoCatalogue catalogue = sampleCatalogue();
    serve(catalogue);
    for (unsigned seed : {1u, 2u, 7u, 42u, 1234u, 99991u}) {
        SCOPED_TRACE(seed);
        // Seeded before the list is asked for, because the badges are drawn when the hot apps
        // arrive.
        std::srand(seed);
        // A fresh manager has no loaded list, so the hot apps are fetched and the badges drawn
        // again. It needs the server address anew, and feed() must be called again rather than
        // kept across the reset.
        AppManager::resetInstance();
        feed()->setServerUrl(server.url());
        feed()->addHuoBaoAppHttp();
        ASSERT_TRUE(pumpUntil([&] { return feed()->isHuoBaoLoaded; }));
        const int* b = feed()->Bottom_New;
        EXPECT_TRUE(std::is_sorted(b, b + 6));
        for (int k = 0; k < 6; ++k) {
            EXPECT_GE(b[k], 0);
            EXPECT_LT(b[k], 17);
            // The last badge has no right neighbour; b[6] would be past the end.
            if (k < 5) {
                EXPECT_GE(b[k + 1] - b[k], 2) << "badges " << k << " and " << k + 1;
            }
        }
        EXPECT_TRUE(logged("AppList : Bottom_New[5] = "));
    }
}

TEST_F(FeedTest, WithoutAServerTheFeedLogsOnceAndSendsNothing) {
    feed()->setServerUrl("");
    requestAllLists();
    // The second round shows that the message is not repeated with each request.
    requestAllLists();
    EXPECT_EQ(engine::HttpClient::getInstance()->getPendingCount(), 0u);
    EXPECT_EQ(countLogs("no promotion server is set"), 1u);
    EXPECT_TRUE(feed()->appHttpList.empty());
}

TEST_F(FeedTest, AServerAddressThatIsNotTheWebIsRefused) {
    feed()->setServerUrl("http://127.0.0.1:1/");
    // The trailing slash is dropped, so paths such as "/icons/..." can be appended directly.
    EXPECT_EQ(feed()->getServerUrl(), "http://127.0.0.1:1");
    feed()->setServerUrl("file:///etc");
    // A refused address leaves the previous one in force.
    EXPECT_EQ(feed()->getServerUrl(), "http://127.0.0.1:1");
    EXPECT_TRUE(logged("neither http nor https"));
}

TEST_F(FeedTest, PicturesComeOneAtATimeLastAppFirst) {
    const PromoCatalogue catalogue = sampleCatalogue();
    serve(catalogue);
    requestAllLists();
    // Waits for the lists only; waiting for the pictures as well would miss the first request.
    ASSERT_TRUE(pumpUntil([&] { return allLoaded(); }));
    // The first tick asks for the last exit app's picture, and only that one.
    pumpUntil([&] { return !feed()->pngHttpList.empty(); });
    // Also catches a wait that ran out, since the list would then still be empty.
    ASSERT_EQ(feed()->pngHttpList.size(), 1u);
    EXPECT_EQ(feed()->pngHttpList[0], "tuichu_" + feed()->tuiChuApps.back().name);
    // May already be 0 if the answer has come in by now.
    EXPECT_LE(engine::HttpClient::getInstance()->getPendingCount(), 1u);
}

// Once every icon is in, the picture ticker rests instead of ticking on at 50 Hz.
TEST_F(FeedTest, ThePictureTickerRestsOnceEveryIconIsIn) {
    serve(sampleCatalogue());
    loadEverything();
    // About five ticks at 50 Hz, enough for the ticker to find nothing left to fetch.
    pumpGameSeconds(0.1);
    engine::Node* ticker = scene->getChildByName("http_request_node");
    ASSERT_NE(ticker, nullptr);
    // Resting means that the node stays on the scene with no action running, not that it is
    // removed.
    EXPECT_EQ(ticker->getNumberOfRunningActions(), 0u);
}

}  // namespace
