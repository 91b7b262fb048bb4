// The promotion views as the player meets them: the exit dialog the back key
// opens, the app page's rows, taps and drags, the back key on the app page,
// the banner when the views close, the more-games button's pictures, the
// views of lists that came empty or short, and long names.
#include <functional>
#include <initializer_list>
#include <cstdlib>
#include <set>

#include "PromoViewsFixture.h"
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectManager.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "promo/AddMoreView.h"
#include "promo/AppView.h"
#include "promo/CaiNiXiHuanView.h"
#include "promo/MoreGamesBtnView.h"
#include "promo/MoreGamesView.h"
#include "promo/PromoViewKit.h"
#include "promo/TuiChuView.h"
#include "state/TikoLocalManager.h"

using namespace engine;

namespace {

class PromoViewsTest : public PromoViewsFixture {
protected:
    void SetUp() override {
        PromoViewsFixture::SetUp();
        TikoLocalManager::getInstance()->setYinSiAgree(true);  // the back key works once consent is given
        open(768, 1024);
    }

    // The filled, shown slots of a holder, by name.
    static std::vector<std::string> shownSlots(Node* holder) {
        std::vector<std::string> names;
        if (!holder) return names;
        for (Node* slot : holder->getChildren())
            if (slot->isVisible() && slot->getName() != PromoViewKit::kSpinnerName) names.push_back(slot->getName());
        return names;
    }
    static AppView* openAppPage() {
        AppView* page = AppView::create();
        Director::getInstance()->getRunningScene()->addChild(page);
        advance(3.f);  // slid in, every row filled
        return page;
    }
    static Node* hotRows(AppView* page) {
        return page->getUINode()->getChildByName("gundong")->getChildByName("gengduo");
    }
};

TEST_F(PromoViewsTest, ExitDialogShowsAtMostThreeDifferentAppsAndOpensOnce) {
    struct Case {
        int apps;
        size_t shown;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {9, 3}};
    for (const Case& c : cases) {
        for (unsigned seed : {1u, 7u, 42u}) {
            SCOPED_TRACE(testing::Message() << c.apps << " exit apps, seed " << seed);
            std::srand(seed);
            fillFeed(c.apps, 4, 4);
            back();
            back();  // a second press while it is up opens no second dialog
            advance(1.f);
            int dialogs = 0;
            TuiChuView* dialog = nullptr;
            for (Node* child : scene->getChildren())
                if (child->getName() == "tuichu_view") {
                    ++dialogs;
                    dialog = dynamic_cast<TuiChuView*>(child);
                }
            ASSERT_EQ(dialogs, 1);
            ASSERT_NE(dialog, nullptr);
            const std::vector<std::string> names = shownSlots(dialog->getUINode()->getChildByName("gengduo"));
            EXPECT_EQ(names.size(), c.shown);
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "an app shown twice";
            dialog->removeFromParent();
        }
    }
}

TEST_F(PromoViewsTest, ExitDialogTapsOpenTheAppLeaveAndShowMore) {
    fillFeed(3, 4, 4);
    back();
    advance(1.f);
    auto* dialog = dynamic_cast<TuiChuView*>(scene->getChildByName("tuichu_view"));
    ASSERT_NE(dialog, nullptr);
    Node* slot = dialog->getUINode()->getChildByName("gengduo")->getChildren().front();
    const std::string link = "https://play.example/store?id=com.example." + slot->getName();
    tap(where(slot));
    EXPECT_EQ(opened(link), 1u);

    tap(where(dialog->getUINode()->getChildByName("tuichu")));
    EXPECT_EQ(host.countCalls("onExit"), 1u);

    tap(where(dialog->getUINode()->getChildByName("more_apps")));
    auto* page = dynamic_cast<AppView*>(scene->getChildByName("app_view"));
    ASSERT_NE(page, nullptr);
    advance(1.f);
    // Opened over the dialog, the page is served first: a tap on the dialog's
    // close button, which the page covers, reaches the page, not the dialog.
    tap(where(dialog->getUINode()->getChildByName("close")));
    advance(1.f);
    EXPECT_TRUE(dialog->isActive());
}

TEST_F(PromoViewsTest, AppPageRowsFollowTheHotList) {
    struct Case {
        int hot;
        int rows;
        size_t lastRowIcons;
    };
    for (const Case& c : {Case{9, 3, 1}, Case{8, 2, 4}, Case{17, 5, 1}, Case{1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.hot << " hot apps");
        fillFeed(3, 2, c.hot);  // fewer new apps than slots: the new row stops early
        AppView* page = openAppPage();
        EXPECT_EQ(page->getHotRowTotal(), c.rows);
        Node* rows = hotRows(page);
        ASSERT_EQ(static_cast<int>(rows->getChildren().size()), c.rows);
        Node* last = rows->getChildByTag(c.rows - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(shownSlots(last->getChildByName("gengduo")).size(), c.lastRowIcons);
        const Node* xin = page->getUINode()->getChildByName("gundong")->getChildByName("xin");
        EXPECT_EQ(shownSlots(const_cast<Node*>(xin)).size(), 2u);
        page->removeFromParent();
    }
}

TEST_F(PromoViewsTest, TapOpensTheAppAndDragScrollsWithoutOpening) {
    fillFeed(3, 4, 9);
    AppView* page = openAppPage();
    ASSERT_TRUE(page->isScrollable());
    Node* slot = hotRows(page)->getChildByTag(0)->getChildByName("gengduo")->getChildren().front();
    ASSERT_EQ(slot->getName(), "hot0");
    const Vec2 at = where(slot);

    tap(at);
    EXPECT_EQ(opened("https://play.example/store?id=com.example.hot0"), 1u);

    ScrollView* scroll = page->getScrollView();
    const float before = scroll->getContentOffset().y;
    down(at);
    for (int i = 1; i <= 6; ++i) move(at + Vec2(0.f, 10.f * i));
    up(at + Vec2(0.f, 60.f));
    advance(1.f);
    EXPECT_GT(scroll->getContentOffset().y, before + 20.f) << "the page scrolled";
    EXPECT_EQ(openedAny(), 1u) << "the drag opened nothing";

    // A little wobble of the finger is still a tap.
    const Vec2 moved = where(slot);
    down(moved);
    move(moved + Vec2(6.f, -6.f));
    up(moved + Vec2(6.f, -6.f));
    EXPECT_EQ(opened("https://play.example/store?id=com.example.hot0"), 2u);
}

TEST_F(PromoViewsTest, BackKeyClosesTheAppPageBeforeOpeningTheExitDialog) {
    fillFeed(3, 4, 4);
    openAppPage();
    back();
    EXPECT_EQ(scene->getChildByName("tuichu_view"), nullptr);
    advance(1.f);
    EXPECT_EQ(scene->getChildByName("app_view"), nullptr) << "slid out and gone";
    back();
    EXPECT_NE(scene->getChildByName("tuichu_view"), nullptr);
}

TEST_F(PromoViewsTest, ClosingTheLastPromotionViewBringsTheBannerBack) {
    fillFeed(3, 4, 4);
    back();  // the exit dialog
    auto* dialog = dynamic_cast<TuiChuView*>(scene->getChildByName("tuichu_view"));
    ASSERT_NE(dialog, nullptr);
    advance(1.f);
    tap(where(dialog->getUINode()->getChildByName("more_apps")));  // and an app page over it
    auto* page = dynamic_cast<AppView*>(scene->getChildByName("app_view"));
    ASSERT_NE(page, nullptr);
    advance(1.f);
    EXPECT_GE(hostCalls("hideBanner"), 2);

    const int shownBefore = hostCalls("showBanner");
    page->closeView();
    advance(1.f);
    EXPECT_EQ(scene->getChildByName("app_view"), nullptr);
    EXPECT_EQ(hostCalls("showBanner"), shownBefore) << "the exit dialog is still up";

    tap(where(dialog->getUINode()->getChildByName("close")));
    advance(1.f);
    EXPECT_EQ(scene->getChildByName("tuichu_view"), nullptr);
    EXPECT_EQ(hostCalls("showBanner"), shownBefore + 1);
}

TEST_F(PromoViewsTest, MoreGamesPictureCyclesEveryThreeQuartersOfASecond) {
    // One button alone: the button layer's own would move the shared counter too.
    if (Node* layers = TikoButtonLayer::getInstance()->getMoreGamesBtn()) layers->removeFromParent();
    auto* button = MoreGamesBtnView::create();
    ASSERT_NE(button, nullptr);
    scene->addChild(button);
    auto* icon = dynamic_cast<Sprite*>(button->getUINode()->getChildByName("moregames")->getChildByName("icon"));
    ASSERT_NE(icon, nullptr);
    auto shows = [icon](int k) {
        const std::string path = icon->getTexture() ? icon->getTexture()->getPath() : std::string();
        const std::string end = "moregames/" + std::to_string(k) + ".png";
        return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(shows(1));
    advance(0.375f);  // sample half-way between ticks
    for (int k : {2, 3, 4, 5, 6, 7, 1, 2}) {
        advance(0.75f);
        EXPECT_TRUE(shows(k)) << "expected picture " << k;
        EXPECT_EQ(MoreGamesView::getPictureCounter(), k);
    }
}

TEST_F(PromoViewsTest, EveryMoreGamesButtonShowsTheSamePicture) {
    Node* layers = TikoButtonLayer::getInstance()->getMoreGamesBtn();
    ASSERT_NE(layers, nullptr) << "the button layer holds the promotion's button";
    auto* home = MoreGamesView::create();
    scene->addChild(home);
    auto iconOf = [](Node* view) {
        auto* ui = dynamic_cast<TikoBaseView*>(view)->getUINode();
        auto* icon = dynamic_cast<Sprite*>(ui->getChildByName("moregames")->getChildByName("icon"));
        return icon && icon->getTexture() ? icon->getTexture()->getPath() : std::string();
    };
    advance(0.375f);
    for (int i = 0; i < 10; ++i) {
        advance(0.75f);
        EXPECT_EQ(iconOf(layers), iconOf(home));
        EXPECT_FALSE(iconOf(home).empty());
    }
}

// Spinners shown under node (a hidden node hides what it holds).
int shownSpinners(Node* node) {
    if (!node || !node->isVisible()) return 0;
    int n = node->getName() == PromoViewKit::kSpinnerName ? 1 : 0;
    for (Node* child : node->getChildren()) n += shownSpinners(child);
    return n;
}

// A list that came, but empty or short, is what there is: every view stops
// waiting, shows the apps it has, and no spinner where none will come.
TEST_F(PromoViewsTest, ListsThatCameEmptyOrShortLeaveNoSpinnerAndNoEmptySlot) {
    struct View {
        const char* name;
        std::function<Node*()> open;
        std::function<std::vector<Node*>(Node*)> holders;  // where its slots are
    };
    auto ui = [](Node* v) { return dynamic_cast<TikoBaseView*>(v)->getUINode(); };
    const View views[] = {
        {"exit dialog", [] { return TuiChuView::create(); },
         [ui](Node* v) { return std::vector<Node*>{ui(v)->getChildByName("gengduo")}; }},
        {"guess-you-like", [] { return CaiNiXiHuanView::create(); },
         [ui](Node* v) { return std::vector<Node*>{ui(v)->getChildByName("bg")->getChildByName("kuang_root")}; }},
        {"bubbles", [] { return AddMoreView::create(); },
         [ui](Node* v) { return std::vector<Node*>{ui(v)->getChildByName("root")}; }},
        {"app page", [] { return AppView::create(); },
         [ui](Node* v) {
             Node* gundong = ui(v)->getChildByName("gundong");
             std::vector<Node*> holders{gundong->getChildByName("xin")};
             for (Node* row : gundong->getChildByName("gengduo")->getChildren()) holders.push_back(row->getChildByName("gengduo"));
             return holders;
         }},
    };
    struct Lists {
        int exits, news, hots;
        size_t shown[4];  // slots shown by each view above
    };
    const Lists cases[] = {{0, 0, 0, {0, 0, 0, 0}}, {1, 0, 1, {1, 1, 1, 1}}, {2, 1, 0, {2, 0, 1, 1}}};
    for (const Lists& lists : cases) {
        for (size_t v = 0; v < 4; ++v) {
            SCOPED_TRACE(testing::Message() << views[v].name << " with " << lists.exits << " exit, " << lists.news
                                            << " new, " << lists.hots << " hot apps");
            fillFeed(lists.exits, lists.news, lists.hots);
            AppManager* feed = AppManager::getInstance();
            feed->isTuiChuLoaded = feed->isXinLoaded = feed->isHuoBaoLoaded = true;  // every answer came
            Node* view = views[v].open();
            ASSERT_NE(view, nullptr);
            scene->addChild(view);
            if (auto* bubbles = dynamic_cast<AddMoreView*>(view)) bubbles->play_anim();
            advance(3.f);
            size_t shown = 0;
            for (Node* holder : views[v].holders(view)) shown += shownSlots(holder).size();
            EXPECT_EQ(shown, lists.shown[v]);
            EXPECT_EQ(shownSpinners(view), 0);
            if (Node* names = ui(view)->getChildByName("name_root")) {  // a bubble left out leaves no empty plate
                size_t plates = 0;
                for (Node* plate : names->getChildren()) plates += plate->getName() == "name_di" && plate->isVisible();
                EXPECT_EQ(plates, shown);
            }
            view->removeFromParent();
            advance(0.1f);
        }
    }
}

TEST_F(PromoViewsTest, LongNamesAreCutAtAWholeCharacter) {
    const std::string ascii40(40, 'a');
    const std::string cjk = "\xE6\x9B\xB4";  // one three-byte character
    std::string cjk13;
    for (int i = 0; i < 13; ++i) cjk13 += cjk;  // 39 bytes: byte 36 is the start of the 13th character
    std::string mixed = "ab";
    for (int i = 0; i < 12; ++i) mixed += cjk;  // 38 bytes: the cut at 36 falls inside the 12th character
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"Pony Meadow", "Pony Meadow"},
        {ascii40, std::string(36, 'a')},
        {std::string(36, 'b'), std::string(36, 'b')},
        {cjk13, cjk13.substr(0, 36)},
        {mixed, mixed.substr(0, 35)},                                  // "ab" + 11 whole characters
        {"a-b-" + std::string(40, 'c'), ("a-b-" + std::string(40, 'c')).substr(0, 35)},  // 33 + two dashes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PromoViewKit::cutName(c.name), c.shown);
    }
}

}  // namespace

namespace {

TEST_F(PromoViewsTest, MoreGamesButtonsAndBubblesOpenWhatTheyShow) {
    fillFeed(3, 1, 5);
    auto* home = MoreGamesView::create();
    scene->addChild(home);
    advance(3.f);  // the button slid in and the bubbles popped out
    Node* button = home->getUINode()->getChildByName("moregames");
    auto* bubbles = dynamic_cast<AddMoreView*>(button->getChildByName("addMoreView"));
    ASSERT_NE(bubbles, nullptr);
    ASSERT_TRUE(bubbles->isActive());
    Node* first = bubbles->getUINode()->getChildByName("root")->getChildren().front();
    ASSERT_EQ(first->getName(), "new0") << "the first bubble holds the one new app";
    tap(where(first));
    EXPECT_EQ(opened("https://play.example/store?id=com.example.new0"), 1u);
    EXPECT_EQ(scene->getChildByName("app_view"), nullptr) << "a bubble is not the button";

    tap(where(button));
    EXPECT_NE(scene->getChildByName("app_view"), nullptr);
}

TEST_F(PromoViewsTest, GuessYouLikePausesThePageUntilClosed) {
    fillFeed(3, 4, 2);
    Node* page = Node::create();
    TikoMainLayer::getInstance()->addUINode(page);
    auto* pop = CaiNiXiHuanView::create();
    TikoUiLayer::getInstance()->addChild(pop);
    EXPECT_TRUE(page->isPaused());
    advance(1.f);
    Node* root = pop->getUINode()->getChildByName("bg")->getChildByName("kuang_root");
    const std::vector<std::string> names = shownSlots(root);
    EXPECT_EQ(names.size(), 2u) << "two hot apps for three slots";
    const int shownBefore = hostCalls("showBanner");
    tap(where(pop->getUINode()->getChildByName("bg")->getChildByName("btn_close")));
    advance(1.f);
    EXPECT_FALSE(page->isPaused());
    EXPECT_EQ(TikoUiLayer::getInstance()->getChildByName("cai_view"), nullptr);
    EXPECT_EQ(hostCalls("showBanner"), shownBefore + 1);
}

}  // namespace

namespace {

// The four views that wait for lists, each opened where the game opens it.
struct WaitingViews {
    AppView* page;
    TuiChuView* dialog;
    CaiNiXiHuanView* pop;
    AddMoreView* bubbles;
};
WaitingViews openWaitingViews(engine::Scene* scene) {
    WaitingViews v{AppView::create(), TuiChuView::create(), CaiNiXiHuanView::create(), AddMoreView::create()};
    scene->addChild(v.page);
    scene->addChild(v.dialog);
    TikoUiLayer::getInstance()->addChild(v.pop);
    scene->addChild(v.bubbles);
    return v;
}

// Each view polls under its own tag while its lists are missing, and fills once they arrive.
TEST_F(PromoViewsTest, ViewsWaitForTheirListsUnderTheirTags) {
    fillFeed(0, 0, 0);
    AppManager::getInstance()->setServerUrl("http://127.0.0.1:9");  // a service that has not answered yet
    auto [page, dialog, pop, bubbles] = openWaitingViews(scene);
    advance(2.f);
    EXPECT_NE(page->getActionByTag(AppView::kWaitTag), nullptr);
    EXPECT_NE(dialog->getActionByTag(TuiChuView::kWaitTag), nullptr);
    EXPECT_NE(pop->getActionByTag(CaiNiXiHuanView::kWaitTag), nullptr);
    EXPECT_NE(bubbles->getActionByTag(AddMoreView::kWaitTag), nullptr);

    fillFeed(3, 4, 6);  // the lists arrive
    advance(3.f);
    EXPECT_EQ(page->getActionByTag(AppView::kWaitTag), nullptr);
    EXPECT_EQ(dialog->getActionByTag(TuiChuView::kWaitTag), nullptr);
    EXPECT_EQ(pop->getActionByTag(CaiNiXiHuanView::kWaitTag), nullptr);
    EXPECT_EQ(bubbles->getActionByTag(AddMoreView::kWaitTag), nullptr);
    EXPECT_EQ(page->getHotRowTotal(), 2);
    EXPECT_EQ(shownSlots(hotRows(page)->getChildByTag(1)->getChildByName("gengduo")).size(), 2u);
    EXPECT_EQ(shownSlots(dialog->getUINode()->getChildByName("gengduo")).size(), 3u);
}

// Without a promotion service nothing will ever come: no view shows a
// spinner, a name pill or a slot, and none waits.
TEST_F(PromoViewsTest, WithoutAServiceTheViewsShowNothingAndDoNotWait) {
    fillFeed(0, 0, 0);
    ASSERT_TRUE(AppManager::getInstance()->getServerUrl().empty());
    auto [page, dialog, pop, bubbles] = openWaitingViews(scene);
    bubbles->play_anim();
    advance(2.f);
    struct Case {
        const char* name;
        Node* view;
        int waitTag;
    } const cases[] = {{"app page", page, AppView::kWaitTag},
                       {"exit dialog", dialog, TuiChuView::kWaitTag},
                       {"guess-you-like", pop, CaiNiXiHuanView::kWaitTag},
                       {"bubbles", bubbles, AddMoreView::kWaitTag}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.view->getActionByTag(c.waitTag), nullptr);
        std::function<void(Node*)> look = [&](Node* n) {
            if (!n->isVisible()) return;
            EXPECT_NE(n->getName(), PromoViewKit::kSpinnerName) << "a spinner shows";
            EXPECT_NE(n->getName(), "name_di") << "an empty name pill shows";
            EXPECT_NE(n->getName(), "slot") << "an empty slot shows";
            for (Node* child : n->getChildren()) look(child);
        };
        look(c.view);
    }
}

// An icon whose picture has not arrived keeps a spinner and is tried again until it has.
TEST_F(PromoViewsTest, MissingPictureKeepsItsSpinnerUntilItArrives) {
    fillFeed(1, 4, 4);
    AppManager::getInstance()->tuiChuApps[0].picture = nullptr;
    back();
    advance(1.f);
    auto* dialog = dynamic_cast<TuiChuView*>(scene->getChildByName("tuichu_view"));
    ASSERT_NE(dialog, nullptr);
    Node* loading = dialog->getUINode()->getChildByName("loading_node");
    Node* slot = dialog->getUINode()->getChildByName("gengduo")->getChildren().front();
    EXPECT_NE(loading->getChildByTag(slot->getTag()), nullptr) << "still loading";
    EXPECT_EQ(slot->getChildByName("icon"), nullptr);

    AppManager::getInstance()->tuiChuApps[0].picture = tinyPicture();
    advance(0.5f);
    EXPECT_EQ(loading->getChildByTag(slot->getTag()), nullptr);
    EXPECT_NE(slot->getChildByName("icon"), nullptr);
}

// The first page of a process fades its icons in; later pages fill at once.
TEST_F(PromoViewsTest, FirstAppPageFadesItsIconsIn) {
    fillFeed(3, 4, 5, true);
    auto* first = AppView::create();
    scene->addChild(first);
    advance(0.7f);  // the first icons are on their way in
    Node* xin = first->getUINode()->getChildByName("gundong")->getChildByName("xin");
    Node* icon = xin->getChildren().front()->getChildByName("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_LT(icon->getOpacity(), 255);
    advance(3.f);
    EXPECT_EQ(icon->getOpacity(), 255);
    first->closeView();
    advance(1.f);
    EXPECT_FALSE(AppManager::getInstance()->getisFirst()) << "the first page has closed";

    auto* later = AppView::create();
    scene->addChild(later);
    Node* again = later->getUINode()->getChildByName("gundong")->getChildByName("xin")->getChildren().front();
    ASSERT_NE(again->getChildByName("icon"), nullptr) << "filled at once";
    EXPECT_EQ(again->getChildByName("icon")->getOpacity(), 255);
}

}  // namespace

namespace {

// Slots whose pictures have not arrived never hold up the slots after them:
// every view tries all its slots at once, and each one takes its icon
// whenever its own picture comes.
TEST_F(PromoViewsTest, SlotsWaitingForTheirPicturesDoNotHoldUpTheOthers) {
    // The slots under the view's UI node along path, the spinner aside.
    auto slotsAt = [](TikoBaseView* view, std::initializer_list<const char*> path) {
        Node* holder = view->getUINode();
        for (const char* name : path) holder = holder->getChildByName(name);
        std::vector<Node*> out;
        for (Node* n : holder->getChildren())
            if (n->getName() != PromoViewKit::kSpinnerName) out.push_back(n);
        return out;
    };
    struct Case {
        const char* name;
        std::function<TikoBaseView*()> create;
        bool onUiLayer;                                          // else on the scene
        std::function<std::vector<Node*>(TikoBaseView*)> slotsOf;  // the slots it fills
        size_t tried;                                            // slots with an app
    };
    const Case cases[] = {
        {"exit dialog", [] { return TuiChuView::create(); }, false,
         [&](TikoBaseView* v) { return slotsAt(v, {"gengduo"}); }, 3},
        {"guess-you-like", [] { return CaiNiXiHuanView::create(); }, true,
         [&](TikoBaseView* v) { return slotsAt(v, {"bg", "kuang_root"}); }, 3},
        {"bubbles", [] { return AddMoreView::create(); }, false,
         [&](TikoBaseView* v) { return slotsAt(v, {"root"}); }, 3},
        {"app page", [] { return AppView::create(); }, false,
         [&](TikoBaseView* v) {
             std::vector<Node*> out = slotsAt(v, {"gundong", "xin"});
             for (Node* layer : hotRows(static_cast<AppView*>(v))->getChildren())
                 for (Node* slot : layer->getChildByName("gengduo")->getChildren())
                     if (slot->getName() != PromoViewKit::kSpinnerName) out.push_back(slot);
             return out;
         },
         4 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillFeed(3, 4, 8);
        AppManager* feed = AppManager::getInstance();
        for (auto* list : {&feed->tuiChuApps, &feed->xinApps, &feed->huoBaoApps})
            for (APP_TYPE& app : *list) app.picture = nullptr;  // none has arrived yet
        TikoBaseView* view = c.create();
        (c.onUiLayer ? static_cast<Node*>(TikoUiLayer::getInstance()) : scene)->addChild(view);
        advance(3.f);
        std::vector<Node*> slots = c.slotsOf(view);
        size_t tried = 0;
        for (Node* slot : slots) {
            const std::string& name = slot->getName();
            if (name.rfind("exit", 0) == 0 || name.rfind("new", 0) == 0 || name.rfind("hot", 0) == 0) ++tried;
            EXPECT_EQ(slot->getChildByName("icon"), nullptr) << name;
        }
        EXPECT_EQ(tried, c.tried) << "every slot shows its app while its picture is on its way";

        for (auto* list : {&feed->tuiChuApps, &feed->xinApps, &feed->huoBaoApps})
            for (APP_TYPE& app : *list) app.picture = tinyPicture();  // the pictures arrive
        advance(1.f);
        slots = c.slotsOf(view);
        size_t withIcon = 0;
        for (Node* slot : slots) withIcon += slot->getChildByName("icon") ? 1 : 0;
        EXPECT_EQ(withIcon, c.tried);
        view->removeFromParent();
        advance(0.1f);
    }
}

}  // namespace

namespace {

// A bubble whose name is on both lists opens one app, as every other slot does.
TEST_F(PromoViewsTest, ABubbleNamedOnBothListsOpensOneApp) {
    fillFeed(3, 1, 5);
    AppManager::getInstance()->huoBaoApps[4].name = "new0";
    auto* home = MoreGamesView::create();
    scene->addChild(home);
    advance(3.f);
    Node* button = home->getUINode()->getChildByName("moregames");
    auto* bubbles = dynamic_cast<AddMoreView*>(button->getChildByName("addMoreView"));
    ASSERT_NE(bubbles, nullptr);
    Node* first = bubbles->getUINode()->getChildByName("root")->getChildren().front();
    ASSERT_EQ(first->getName(), "new0");
    tap(where(first));
    EXPECT_EQ(openedAny(), 1u);
}

}  // namespace

namespace {

// The views' press feedback: about the button's own scale, once at a time, beside its other actions.
TEST_F(PromoViewsTest, ASquashTappedTwiceEndsAtTheButtonsOwnScale) {
    Node* button = Node::create();
    scene->addChild(button);
    button->setScale(0.6f, 0.8f);
    button->runAction(RotateBy::create(1.f, 90.f));
    TikoEffectManager::getInstance()->playSquash(button);
    advance(0.15f);
    TikoEffectManager::getInstance()->playSquash(button);  // mid-squash: changes nothing
    advance(1.f);
    EXPECT_NEAR(button->getScaleX(), 0.6f, 1e-4f);
    EXPECT_NEAR(button->getScaleY(), 0.8f, 1e-4f);
    EXPECT_NEAR(button->getRotation(), 90.f, 1e-3f) << "the squash runs beside what the button does";
}

}  // namespace
