// The views against the real promotion service, started in process on a
// free port of 127.0.0.1 with the sample catalogue and the generated icons:
// the exit dialog opened before the lists arrive fills itself once they
// have, and the app page shows every list with the real names and links.
#include <chrono>
#include <set>
#include <thread>

#include "PromoCatalogue.h"
#include "PromoServer.h"
#include "PromoViewsFixture.h"
#include "Waiting.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Layer.h"
#include "promo/AppView.h"
#include "promo/PromoViewKit.h"
#include "promo/TuiChuView.h"
#include "state/TikoLocalManager.h"

using namespace engine;

namespace {

class LiveFeedTest : public PromoViewsFixture {
protected:
    void SetUp() override {
        PromoViewsFixture::SetUp();
        TikoLocalManager::getInstance()->setYinSiAgree(true);
        open(768, 1024);
        std::string error;
        ASSERT_TRUE(catalogue.loadFile(PROMO_SAMPLE_CATALOGUE, error)) << error;
        ASSERT_TRUE(server.start(catalogue, std::string(SALON_ASSET_TREE) + "/promo/icons", "127.0.0.1", 0, error))
            << error;
        AppManager::getInstance()->setServerUrl(server.url());
    }
    void TearDown() override {
        HttpClient::getInstance()->shutdown();  // nothing in flight calls back into the next test
        PromoViewsFixture::TearDown();
    }
    static size_t iconsIn(Node* holder) {
        size_t n = 0;
        for (Node* slot : holder->getChildren()) n += slot->isVisible() && slot->getChildByName("icon") ? 1 : 0;
        return n;
    }

    PromoCatalogue catalogue;
    PromoServer server;
};

TEST_F(LiveFeedTest, ExitDialogOpenedEarlyFillsOnceTheListsArrive) {
    back();  // before the host has reported its apps: nothing is loaded yet
    auto* dialog = dynamic_cast<TuiChuView*>(scene->getChildByName("tuichu_view"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->getActionByTag(TuiChuView::kWaitTag), nullptr);

    AppManager* feed = AppManager::getInstance();
    feed->addXinAppHttp();
    feed->addHuoBaoAppHttp();
    feed->addTuiChuAppHttp();
    Node* slots = dialog->getUINode()->getChildByName("gengduo");
    ASSERT_TRUE(testsupport::pumpPacedUntil([&] { return iconsIn(slots) == 3; })) << iconsIn(slots) << " icons";

    std::set<std::string> links;
    for (const CatalogueApp& app : catalogue.list(PromoCatalogue::kExit)) links.insert(app.link);
    Node* slot = slots->getChildren().front();
    tap(where(slot));
    ASSERT_EQ(openedAny(), 1u);
    const std::string call = host.getCalls().back();
    EXPECT_EQ(links.count(call.substr(call.find(':') + 1)), 1u) << call;
}

TEST_F(LiveFeedTest, AppPageShowsTheWholeSampleFeed) {
    AppManager* feed = AppManager::getInstance();
    feed->addXinAppHttp();
    feed->addHuoBaoAppHttp();
    feed->addTuiChuAppHttp();
    auto* page = AppView::create();
    scene->addChild(page);
    Node* xin = page->getUINode()->getChildByName("gundong")->getChildByName("xin");
    Node* rows = page->getUINode()->getChildByName("gundong")->getChildByName("gengduo");
    auto hotIcons = [rows] {
        size_t n = 0;
        for (Node* row : rows->getChildren()) n += iconsIn(row->getChildByName("gengduo"));
        return n;
    };
    ASSERT_TRUE(testsupport::pumpPacedUntil([&] { return iconsIn(xin) == 6 && hotIcons() == 17; }))
        << iconsIn(xin) << " new, " << hotIcons() << " hot";
    EXPECT_EQ(page->getHotRowTotal(), 5);
    EXPECT_EQ(xin->getChildren().front()->getName(), catalogue.list(PromoCatalogue::kNew).front().name);
}

}  // namespace
