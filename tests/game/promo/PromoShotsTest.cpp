// Shots of every promotion view in the three window shapes, with the sample
// icons in the feed, written to the build tree's tests/game/promo/shots/
// for looking at; and the checks a player would notice first: the app page
// covers the window and the dialogs sit in the middle of it.
#include <filesystem>
#include <functional>
#include <memory>

#include "PromoViewsFixture.h"
#include "SkyPage.h"
#include "app/TestReset.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "core/TikoUiLayer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "promo/AppView.h"
#include "promo/CaiNiXiHuanView.h"
#include "promo/MoreGamesView.h"
#include "promo/TuiChuView.h"
#include "state/TikoLocalManager.h"

using namespace engine;

namespace {

// The sample catalogue's icons, as the feed would hold them once downloaded.
const char* const kIcons[] = {"bubblebath", "pony",  "pizza",   "icecream", "castle", "cupcake",
                              "dentist",    "dino",  "farm",    "fishing",  "garden", "balloon",
                              "butterfly",  "lullaby", "nails", "paint",    "petvet", "piano",
                              "planet",     "puzzle", "rocket", "snowman",  "train"};
// Runs parallel to kIcons: the same index gives an app's icon and its title, as 4 gives castle and
// Castle Dress-Up. Both hold 23 entries, the number sampleApps wraps at, so a new app needs a line
// in each and a new modulus there.
const char* const kNames[] = {"Bubble Bath Party", "Pony Meadow", "Pizza Chef", "Ice Cream Truck", "Castle Dress-Up",
                              "Cupcake Bakery", "Little Dentist", "Dino Dig", "Happy Farm", "Fishing Fun",
                              "Flower Garden", "Balloon Pop", "Butterfly Friends", "Lullaby Night", "Nail Studio",
                              "Paint a Picture", "Pet Vet", "Piano Kids", "Planet Trip", "Puzzle Town",
                              "Rocket Ride", "Snowman Winter", "Train Journey"};

std::vector<APP_TYPE> sampleApps(int from, int n) {
    std::vector<APP_TYPE> apps;
    for (int i = 0; i < n; ++i) {
        // Wraps round the catalogue: from 22 with n = 2 gives apps 22 and 0.
        const int k = (from + i) % 23;
        APP_TYPE app;
        // The id is the index into kIcons, and fillSampleFeed relies on that to find the picture.
        app.id = k;
        app.name = kNames[k];
        app.link = std::string("https://play.example/store?id=com.example.kids.") + kIcons[k];
        apps.push_back(app);
    }
    return apps;
}

struct Shot {
    const char* name;
    // Runs once the window is open and the feed is filled, so the views it creates find their
    // lists already there.
    std::function<void()> build;
    float settle;        // seconds before the shot
    bool coversWindow;   // no clear colour left at the corners
    bool panelInMiddle;  // a light panel near the window's centre ...
    // Rows that leave it out look 205 points below the centre; guess_you_like looks 100 above it.
    float probe = -205.f; // ... this many design points up from it (negative: below)
};

class PromoShotsTest : public PromoViewsFixture {
protected:
    // The renderer is released before the base fixture takes the game down.
    void TearDown() override {
        renderer.reset();
        PromoViewsFixture::TearDown();
    }
    bool openRenderer(int w, int h) {
        // The old renderer goes before the next is opened, so the fixture never holds two. A null
        // result means none could be opened, and the test then skips.
        renderer.reset();
        renderer = openShotRenderer(w, h);
        return renderer != nullptr;
    }
    void fillSampleFeed() {
        AppManager* feed = AppManager::getInstance();
        // The three slices, 0 to 3, 4 to 9 and 10 to 22, use each of the 23 apps once.
        feed->tuiChuApps = sampleApps(0, 4);
        feed->xinApps = sampleApps(4, 6);
        feed->huoBaoApps = sampleApps(10, 13);
        for (auto* list : {&feed->tuiChuApps, &feed->xinApps, &feed->huoBaoApps})
            for (APP_TYPE& app : *list) app.picture = iconPicture(kIcons[app.id]);
        // The views wait on these flags as well as on the lists, so filling the lists alone would
        // not do.
        feed->isTuiChuLoaded = feed->isXinLoaded = feed->isHuoBaoLoaded = true;
        // Otherwise this may be any value from 0 to 5; a fixed one keeps the shots alike from run
        // to run.
        feed->newType = 0;
        // The first app page fades its icons in. With the flag off they are there at once and no
        // shot catches them half clear.
        feed->setisFirst(false);
    }
    std::unique_ptr<Renderer> renderer;
};

// Looks the scene up at each call, because the builders capture nothing and the window is opened
// anew for every shot.
void addToScene(Node* view) { Director::getInstance()->getRunningScene()->addChild(view); }

TEST_F(PromoShotsTest, EveryViewInTheThreeWindowShapes) {
    const Shot shots[] = {
        {"app_page", [] { enterSkyPage(SCENE_MAP); addToScene(AppView::create()); }, 3.f, true, false},
        {"app_page_scrolled",
         [] {
             enterSkyPage(SCENE_MAP);
             auto* page = AppView::create();
             addToScene(page);
             // The page has to slide in and fill its rows first; only then is the furthest scroll
             // offset read and applied.
             Director::getInstance()->advance(3.f);
             page->getScrollView()->setContentOffset(page->getScrollView()->getMaxContainerOffset());
         },
         0.5f, true, false},
        {"exit_dialog", [] { enterSkyPage(SCENE_MAKEHAIR); addToScene(TuiChuView::create()); }, 1.5f, true, true},
        {"guess_you_like",
         [] {
             enterSkyPage(SCENE_SHOW);
             TikoUiLayer::getInstance()->addChild(CaiNiXiHuanView::create());
         },
         1.5f, true, true, 100.f},
        {"home_button", [] { enterSkyPage(SCENE_HOME); TikoMainLayer::getInstance()->addChild(MoreGamesView::create(), 2); },
         2.5f, true, false},
        {"home_page", [] { TikoScreenManager::getInstance()->changeScene(SCENE_HOME, false); }, 3.f, true, false},
        {"button_layer",
         [] {
             enterSkyPage(SCENE_MASK);
             TikoButtonLayer::getInstance()->onSetOn(nullptr);
         },
         1.f, true, false},
    };
    const Size windows[] = {{768, 1024}, {1080, 2400}, {1024, 1024}};
    // Makes the missing parent folders too, and does nothing if they exist.
    std::filesystem::create_directories(SALON_SHOT_DIR);
    for (const Size& win : windows) {
        const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
        for (const Shot& shot : shots) {
            const std::string name = std::string(shot.name) + "_" + std::to_string(w) + "x" + std::to_string(h);
            SCOPED_TRACE(name);
            // SetUp runs once for all 21 shots, seven views in three windows, so each shot starts
            // with its own reset. The host and the consent are set after it, so that it can't undo
            // them.
            resetAllForTests();
            HostBridge::getInstance()->setHost(&host);
            TikoLocalManager::getInstance()->setYinSiAgree(true);
            // Skipping leaves the whole test, so the remaining shots are not tried either.
            if (!openRenderer(w, h)) GTEST_SKIP() << "no headless renderer";
            open(win.width, win.height, h > 2000 ? 80.f : 0.f);
            fillSampleFeed();
            shot.build();
            advance(shot.settle);
            const Image image = takeShot(*renderer, scene, std::string(SALON_SHOT_DIR) + "/" + name + ".png");
            // The probe below is worked out from the window's size, so the picture must have that
            // width.
            ASSERT_EQ(image.getWidth(), w);
            if (shot.coversWindow) expectCornersCovered(image);
            if (shot.panelInMiddle) {
                // The probe is in design points, and this scale turns it into pixels, so that it
                // meets the same part of the panel in every window. At a scale of 0.75, for
                // example, -205 becomes -153.75 and the cast cuts it to -153.
                const float s = TikoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
                const Color4B c = shotPixel(image, w / 2, h / 2 + static_cast<int>(shot.probe * s));
                // The channels are turned into int because single bytes could print as characters.
                EXPECT_TRUE(isLight(c)) << int(c.r) << "," << int(c.g) << "," << int(c.b);
            }
        }
    }
}

}  // namespace
