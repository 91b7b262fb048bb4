// The feed and its views against a hostile promotion service on 127.0.0.1:
// one row per hostile answer, each with the bounds it must keep. The exit
// dialog and the app page are open before the lists come, as when a child
// presses back early. Every row checks what the views show, the peak of
// downloaded picture bytes the texture cache counts, the longest frame of
// the paced clock (the main thread's CPU time) and the log lines written.
#include <algorithm>
#include <cstdio>
#include <set>

#include "HostileServer.h"
#include "LogCapture.h"
#include "PromoViewsFixture.h"
#include "Waiting.h"
#include "engine/render/Label.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "promo/AppView.h"
#include "promo/PromoViewKit.h"
#include "promo/TuiChuView.h"
#include "state/TikoLocalManager.h"

using namespace engine;
using testsupport::HostileServer;

namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr double kFrameBudgetMs = 50.0;

// One app element of a list answer.
std::string appJson(int id, const std::string& name, const std::string& link, const std::string& image) {
    return "{\"app_id\":" + std::to_string(id) + ",\"app_name\":\"" + name + "\",\"app_link\":\"" + link +
           "\",\"app_image\":\"" + image + "\"}";
}

// n distinct apps of list type, each with the picture base + "/pic/" + picture.
std::string appsAnswer(const std::string& base, const std::string& type, int n, const std::string& picture = "p") {
    std::string body = R"({"data":{"apps":[)";
    for (int i = 0; i < n; ++i) {
        if (i) body += ",";
        const std::string name = "App" + type + "_" + std::to_string(i);
        body += appJson(i, name, "x?id=" + name, base + "/pic/" + picture);
    }
    return body + "]}}";
}

// Shown slots of a holder, and the spinners shown anywhere under a node.
std::vector<Node*> shownSlots(Node* holder) {
    std::vector<Node*> slots;
    if (!holder) return slots;
    for (Node* slot : holder->getChildren())
        if (slot->isVisible() && slot->getName() != PromoViewKit::kSpinnerName) slots.push_back(slot);
    return slots;
}
int shownSpinners(Node* node) {
    if (!node || !node->isVisible()) return 0;
    int n = node->getName() == PromoViewKit::kSpinnerName ? 1 : 0;
    for (Node* child : node->getChildren()) n += shownSpinners(child);
    return n;
}
size_t iconsIn(Node* holder) {
    size_t n = 0;
    for (Node* slot : shownSlots(holder)) n += slot->getChildByName("icon") ? 1 : 0;
    return n;
}

class HostileFeedTest;

struct HostileAnswer {
    const char* name;
    // The list answer for a list type ("1", "2", "5"), given the server's address.
    std::function<std::string(const std::string& base, const std::string& type)> list;
    // The picture answer for a request path below /pic/.
    std::function<std::string(const std::string& path)> picture;
    bool answered;         // the lists load (else they are asked again after their back-off)
    double gameSeconds;    // played at least, after the answers came
    size_t peakBytes;      // of downloaded pictures, decoding and kept
    size_t logLines;       // at most, for the whole row
    std::function<void(HostileFeedTest&)> views;  // what the views show
};
void PrintTo(const HostileAnswer& a, std::ostream* os) { *os << a.name; }

class HostileFeedTest : public PromoViewsFixture, public ::testing::WithParamInterface<HostileAnswer> {
protected:
    void SetUp() override {
        PromoViewsFixture::SetUp();
        TikoLocalManager::getInstance()->setYinSiAgree(true);  // the back key opens the exit dialog
        open(768, 1024);
    }
    void TearDown() override {
        HttpClient::getInstance()->shutdown();
        PromoViewsFixture::TearDown();
    }

public:
    using GameFixture::tapNode;
    using PromoViewsFixture::host;
    static AppManager* feed() { return AppManager::getInstance(); }
    bool allLoaded() const { return feed()->isTuiChuLoaded && feed()->isXinLoaded && feed()->isHuoBaoLoaded; }
    static bool allPictures() {
        for (const auto* list : {&feed()->tuiChuApps, &feed()->xinApps, &feed()->huoBaoApps})
            for (const APP_TYPE& app : *list)
                if (!app.picture) return false;
        return true;
    }
    Node* dialogSlots() const { return dialog->getUINode()->getChildByName("gengduo"); }
    std::vector<Node*> pageHolders() const {
        Node* gundong = page->getUINode()->getChildByName("gundong");
        std::vector<Node*> holders{gundong->getChildByName("xin")};
        for (Node* row : gundong->getChildByName("gengduo")->getChildren())
            holders.push_back(row->getChildByName("gengduo"));
        return holders;
    }
    size_t pageIcons() const {
        size_t n = 0;
        for (Node* holder : pageHolders()) n += iconsIn(holder);
        return n;
    }
    size_t pageSlots() const {
        size_t n = 0;
        for (Node* holder : pageHolders()) n += shownSlots(holder).size();
        return n;
    }
    // The views once every answer has been dealt with: what shows and nothing spinning.
    void expectFilled(size_t dialogIcons, size_t pageIconCount) const {
        EXPECT_EQ(iconsIn(dialogSlots()), dialogIcons);
        EXPECT_EQ(shownSlots(dialogSlots()).size(), dialogIcons);
        EXPECT_EQ(pageIcons(), pageIconCount);
        EXPECT_EQ(pageSlots(), pageIconCount);
        EXPECT_EQ(shownSpinners(dialog), 0);
        EXPECT_EQ(shownSpinners(page), 0);
        EXPECT_EQ(dialog->getActionByTag(TuiChuView::kWaitTag), nullptr);
        EXPECT_EQ(page->getActionByTag(AppView::kWaitTag), nullptr);
    }

    TuiChuView* dialog = nullptr;
    AppView* page = nullptr;
    std::unique_ptr<HostileServer> server;
    testsupport::LogCapture log;
};

TEST_P(HostileFeedTest, KeepsItsBounds) {
    const HostileAnswer& answer = GetParam();
    std::string base;
    server.reset(new HostileServer(
        [&](const httplib::Request& q, httplib::Response& r) {
            r.set_content(answer.list(base, q.get_param_value("type")), "application/json");
        },
        [&](const httplib::Request& q, httplib::Response& r) { r.set_content(answer.picture(q.matches[1].str()), "image/png"); }));
    base = server->url();
    feed()->setServerUrl(base);
    feed()->setRetrySettings({0.2, 60.0, 20261225});
    TextureCache& cache = TextureCache::getInstance();
    cache.removeUnusedTextures();
    cache.resetPeakDownloadedBytes();

    back();  // the exit dialog, waiting for its list
    dialog = dynamic_cast<TuiChuView*>(scene->getChildByName("tuichu_view"));
    ASSERT_NE(dialog, nullptr);
    page = AppView::create();  // and the app page over it
    scene->addChild(page);
    log.listen();

    double longestMs = 0.0;
    const auto busy = [] { return feed()->isBusy(); };
    feed()->addXinAppHttp();  // as when the host reports its apps
    feed()->addHuoBaoAppHttp();
    feed()->addTuiChuAppHttp();
    if (answer.answered) {
        ASSERT_TRUE(testsupport::pumpPacedUntil([&] { return allLoaded() && allPictures(); }, 60.0, &longestMs, busy))
            << feed()->tuiChuApps.size() << " exit apps, pictures " << (allPictures() ? "all" : "missing");
    }
    const double until = director()->getTotalTime() + answer.gameSeconds;
    testsupport::pumpPacedUntil([&] { return director()->getTotalTime() >= until; }, 60.0, &longestMs, busy);

    answer.views(*this);
    const size_t peak = cache.getPeakDownloadedBytes();
    std::printf("[ hostile ] %s: peak of downloaded pictures %.2f MiB, longest frame %.1f ms (main-thread CPU), %zu log lines, %d list "
                "and %d picture requests\n",
                answer.name, double(peak) / kMiB, longestMs, log.size(), int(server->listRequests),
                int(server->pictureRequests));
    EXPECT_LE(peak, answer.peakBytes);
    EXPECT_LE(longestMs, kFrameBudgetMs);
    EXPECT_LE(log.size(), answer.logLines) << log.text().substr(0, 4000);
}

// --- The answers --------------------------------------------------------------------

std::string smallPicture(const std::string&) {
    static const std::string png = testsupport::pngBytesOf(Image(16, 16, Color4B(40, 160, 90, 255)));
    return png;
}

// A 1024 x 1024 icon with some detail, so it is not a trivial file.
std::string bigPicture(const std::string&) {
    static const std::string png = [] {
        Image image(1024, 1024);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                image.setPixel(x, y, Color4B(uint8_t(x), uint8_t(y), uint8_t((x / 64 + y / 64) * 16), 255));
        return testsupport::pngBytesOf(image);
    }();
    return png;
}

// The twins' pictures: red for the first link, blue for the second.
std::string twinPicture(const std::string& path) {
    static const std::string red = testsupport::pngBytesOf(Image(8, 8, Color4B(250, 0, 0, 255)));
    static const std::string blue = testsupport::pngBytesOf(Image(8, 8, Color4B(0, 0, 250, 255)));
    return path == "red" ? red : blue;
}

constexpr size_t kSmallPeak = 1 * kMiB;  // a few 16 x 16 icons and two decodes

const HostileAnswer kAnswers[] = {
    {"name400000",
     [](const std::string& base, const std::string& type) {
         return R"({"data":{"apps":[)" + appJson(1, std::string(400000, 'n'), "x?id=long" + type, base + "/pic/p") +
                "]}}";
     },
     smallPicture, true, 1.0, kSmallPeak, 40,
     [](HostileFeedTest& t) {
         for (const auto* list : {&t.feed()->tuiChuApps, &t.feed()->xinApps, &t.feed()->huoBaoApps}) {
             ASSERT_EQ(list->size(), 1u);
             EXPECT_EQ(list->front().name, std::string(40, 'n'));
         }
         t.expectFilled(1, 2);
         auto* label = dynamic_cast<Label*>(shownSlots(t.dialogSlots()).front()->getChildByName("name"));
         ASSERT_NE(label, nullptr);
         EXPECT_EQ(label->getString(), std::string(40, 'n'));
     }},
    {"tenThousandApps",
     [](const std::string& base, const std::string& type) { return appsAnswer(base, type, 10000); }, smallPicture,
     true, 1.0, kSmallPeak, 500,
     [](HostileFeedTest& t) {
         for (const auto* list : {&t.feed()->tuiChuApps, &t.feed()->xinApps, &t.feed()->huoBaoApps}) {
             ASSERT_EQ(list->size(), 30u);
             EXPECT_EQ(list->front().getKey().substr(list->front().getKey().find('_')), "_0");
             EXPECT_EQ(list->back().getKey().substr(list->back().getKey().find('_')), "_29");
         }
         EXPECT_EQ(t.log.count("answer: kept 30 of 10000 apps; left out: 9970 past the first 30;"), 3u);
         t.expectFilled(3, 8 + 30);  // the new row's eight slots and every hot app
     }},
    {"sixtyIconsOf1024",
     [](const std::string& base, const std::string& type) { return appsAnswer(base, type, 60); }, bigPicture, true,
     1.0,
     // Every kept icon at 256 x 256 (90 of them, 22.5 MiB), and two decodes at
     // 1024 x 1024 under way on top.
     90 * 256 * 256 * 4 + 2 * 1024 * 1024 * 4 + kMiB, 500,
     [](HostileFeedTest& t) {
         for (const auto* list : {&t.feed()->tuiChuApps, &t.feed()->xinApps, &t.feed()->huoBaoApps}) {
             ASSERT_EQ(list->size(), 30u);
             for (const APP_TYPE& app : *list) {
                 EXPECT_EQ(app.picture->getPixelsWide(), 256);
                 EXPECT_EQ(app.picture->getPixelsHigh(), 256);
             }
         }
         EXPECT_EQ(t.log.count("past the first 30"), 3u);
         t.expectFilled(3, 8 + 30);
     }},
    {"millionNonObjects",
     [](const std::string&, const std::string&) {
         std::string body = R"({"data":{"apps":[1)";
         body.reserve(2 * 1000000 + 32);
         for (int i = 1; i < 1000000; ++i) body += ",1";
         return body + "]}}";
     },
     smallPicture, true, 1.0, kSmallPeak, 20,
     [](HostileFeedTest& t) {
         EXPECT_TRUE(t.feed()->tuiChuApps.empty() && t.feed()->xinApps.empty() && t.feed()->huoBaoApps.empty());
         EXPECT_EQ(t.log.count("answer: kept 0 of 1000000 apps; left out: 1000000 not objects;"), 3u);
         EXPECT_EQ(int(t.server->listRequests), 3);
         t.expectFilled(0, 0);
     }},
    {"dataNull", [](const std::string&, const std::string&) { return std::string(R"({"code":0,"data":null})"); },
     smallPicture, false, 5.0, kSmallPeak, 3 * 2 * 12 + 10,
     [](HostileFeedTest& t) {
         // No answer: asked again after each back-off, and the views keep waiting for it.
         EXPECT_FALSE(t.feed()->isTuiChuLoaded || t.feed()->isXinLoaded || t.feed()->isHuoBaoLoaded);
         EXPECT_GT(int(t.server->listRequests), 3);
         EXPECT_LE(int(t.server->listRequests), 3 * 12);
         EXPECT_TRUE(t.log.logged("http_tuichu_app answer has no \"data\" object with an \"apps\" array"));
         EXPECT_TRUE(t.log.logged("AppList : http_tuichu_app asked again in"));
         EXPECT_NE(t.dialog->getActionByTag(TuiChuView::kWaitTag), nullptr);
         EXPECT_GT(shownSpinners(t.dialog), 0);
     }},
    {"emptyApps", [](const std::string&, const std::string&) { return std::string(R"({"data":{"apps":[]}})"); },
     smallPicture, true, 3.0, kSmallPeak, 10,
     [](HostileFeedTest& t) {
         EXPECT_EQ(int(t.server->listRequests), 3);  // a real answer: never asked again
         t.expectFilled(0, 0);
     }},
    {"twoAppsOfTheSameName",
     [](const std::string& base, const std::string& type) {
         return R"({"data":{"apps":[)" + appJson(1, "Twin", "x?id=twin.red" + type, base + "/pic/red") + "," +
                appJson(2, "Twin", "x?id=twin.blue" + type, base + "/pic/blue") + "]}}";
     },
     twinPicture, true, 1.0, kSmallPeak, 40,
     [](HostileFeedTest& t) {
         t.expectFilled(2, 4);
         t.page->removeFromParent();  // the dialog's slots are tapped next, not the page over them
         t.page = nullptr;
         std::set<std::string> links;
         for (Node* slot : shownSlots(t.dialogSlots())) {
             auto* label = dynamic_cast<Label*>(slot->getChildByName("name"));
             ASSERT_NE(label, nullptr);
             EXPECT_EQ(label->getString(), "Twin");  // both show the name ...
             auto* icon = dynamic_cast<Sprite*>(slot->getChildByName("icon"));
             ASSERT_NE(icon, nullptr);
             const bool red = icon->getTexture()->getImage().getPixel(4, 4).r > 200;
             const size_t before = t.host.getCalls().size();
             t.tapNode(slot);  // ... and each opens its own link, under its own icon
             ASSERT_EQ(t.host.getCalls().size(), before + 1);
             const std::string call = t.host.getCalls().back();
             EXPECT_EQ(call, std::string("onApp:x?id=twin.") + (red ? "red" : "blue") + "1");
             links.insert(call);
         }
         EXPECT_EQ(links.size(), 2u);
     }},
};

INSTANTIATE_TEST_SUITE_P(Answers, HostileFeedTest, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<HostileAnswer>& info) { return std::string(info.param.name); });

}  // namespace
