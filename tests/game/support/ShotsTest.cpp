// Shots of every pop-up (consent, policy, rating, support, the menu) in the three window shapes
// (written to the build tree's tests/game/support/shots/ for looking at), with
// the checks a player would notice first: the consent page covers the whole
// window, and each dialog's panel is drawn in the middle of the screen.
#include "UiFixture.h"

#include <filesystem>
#include <functional>
#include <memory>

#include "core/LanguageManager.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "core/TikoUiLayer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "privacy/YinSiView.h"
#include "privacy/YinSiZhengCeShuPingView.h"
#include "support/KeFuBtnView.h"
#include "support/KeFuView.h"
#include "support/PingFenManager.h"
#include "support/RateUsView.h"
#include "SkyPage.h"

using namespace engine;

namespace {

struct Shot {
    const char* name;
    std::function<void()> build;
    bool coversWindow;  // no clear colour left at the corners
    bool panelInMiddle; // a light panel at the window's centre
};

class ShotsTest : public UiFixture {
protected:
    void TearDown() override {
        renderer.reset();
        UiFixture::TearDown();
    }
    bool openRenderer(int w, int h) {
        renderer.reset();
        renderer = openShotRenderer(w, h);
        return renderer != nullptr;
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(ShotsTest, EveryPopUpInTheThreeWindowShapes) {
    const Shot shots[] = {
        {"consent", [] { TikoMainLayer::getInstance()->addUINode(YinSiView::create()); }, true, true},
        {"home_buttons",
         [] {
             enterSkyPage(SCENE_HOME);
             TikoMainLayer::getInstance()->addChild(KeFuBtnView::create(), 2);
             TikoMainLayer::getInstance()->addChild(YinSiZhengCeShuPingView::create(), 2);
             TikoMainLayer::getInstance()->addChild(RateUsView::create(), 2);
         },
         true, false},
        {"rating_zh",
         [] {
             enterSkyPage(SCENE_MAP);
             for (int i = 0; i < 3; ++i) PingFenManager::getInstance()->check_add_pingfen();
         },
         true, true},
        {"rating_en",
         [] {
             LanguageManager::getInstance()->onHostLanguage(LANGUAGE_YINGYU);
             enterSkyPage(SCENE_MAP);
             for (int i = 0; i < 3; ++i) PingFenManager::getInstance()->check_add_pingfen();
         },
         true, true},
        {"support",
         [] {
             enterSkyPage(SCENE_HOME);
             TikoUiLayer::getInstance()->addSUINode(KeFuView::create(), ADD_UI_NODE);
         },
         true, true},
        {"buttons_unfolded",
         [] {
             enterSkyPage(SCENE_MASK);
             TikoButtonLayer::getInstance()->onSetOn(nullptr);
         },
         true, false},
        {"buttons_map",
         [] {
             enterSkyPage(SCENE_MAP);
         },
         true, false},
    };
    const Size windows[] = {{768, 1024}, {1080, 2400}, {1024, 1024}};
    std::filesystem::create_directories(SALON_SHOT_DIR);
    for (const Size& win : windows) {
        const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
        for (const Shot& shot : shots) {
            const std::string name = std::string(shot.name) + "_" + std::to_string(w) + "x" + std::to_string(h);
            SCOPED_TRACE(name);
            resetAllForTests();
            if (!openRenderer(w, h)) GTEST_SKIP() << "no headless renderer";
            open(win.width, win.height);
            shot.build();
            advance(1.5f);
            const Image image = takeShot(*renderer, scene, std::string(SALON_SHOT_DIR) + "/" + name + ".png");
            ASSERT_EQ(image.getWidth(), w);
            if (shot.coversWindow) expectCornersCovered(image);
            if (shot.panelInMiddle) {
                // The light panel down the middle, though a line of its words may cross a sample.
                int light = 0;
                for (int i = -2; i <= 2; ++i) light += isLight(shotPixel(image, w / 2, h / 2 - h / 40 + i * h / 80));
                EXPECT_GE(light, 2);
            }
        }
    }
}

}  // namespace
