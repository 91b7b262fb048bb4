// The logo and home pages drawn by the real renderer on the three window
// shapes the game meets. Each run saves the frames as PNGs (the folder is
// printed) and checks what must be on screen where the layout puts it.
#include "PagesFixture.h"
#include "Shots.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "pages/HomeView.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::Node;
using engine::Vec2;

struct Window {
    int w, h;
};

class PageShotsTest : public PagesFixture, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        renderer = openShotRenderer(GetParam().w, GetParam().h);
        ASSERT_NE(renderer, nullptr);
        setWindow(float(GetParam().w), float(GetParam().h));
        director()->setRenderer(renderer.get());
        std::filesystem::create_directories(SALON_SHOT_DIR);
    }
    void TearDown() override {
        director()->setRenderer(nullptr);
        PagesFixture::TearDown();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::getInstance().drain();
        renderer.reset();
    }
    std::string shotName(const char* page) const {
        return std::string(SALON_SHOT_DIR) + "/" + page + "_" + std::to_string(GetParam().w) + "x" +
               std::to_string(GetParam().h) + ".png";
    }
    Image shoot(const char* page) {
        const std::string file = shotName(page);
        EXPECT_TRUE(renderer->saveFrame(file)) << file;
        std::printf("page shot: %s\n", file.c_str());
        return renderer->readPixels();
    }
    static Color4B at(const Image& image, const Vec2& p) { return shotPixel(image, int(p.x), int(p.y)); }

    std::unique_ptr<engine::Renderer> renderer;
};

TEST_P(PageShotsTest, LogoAndHomeAsThePlayerSeesThem) {
    TikoScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
    director()->stepFrame(0.f);
    advance(0.6f);
    const Image logo = shoot("logo");
    // The pastel sky covers the whole window: no black corner is left.
    for (Vec2 corner : {Vec2(1, 1), Vec2(GetParam().w - 2.f, GetParam().h - 2.f)})
        EXPECT_GT(int(at(logo, corner).r) + at(logo, corner).g + at(logo, corner).b, 300);

    TikoScreenManager::getInstance()->changeScene(SCENE_HOME, false);
    auto* home = dynamic_cast<HomeView*>(TikoMainLayer::getInstance()->getUINode());
    ASSERT_NE(home, nullptr);
    advance(2.f);  // the idle loop has taken over from the pop-in
    const Image page = shoot("home");
    Node* start = home->getUINode()->getChildByName("start");
    ASSERT_NE(start, nullptr);
    // The pink button shows where the start area is (left of its white play sign).
    const float s = home->getUINode()->getScaleX();
    const Color4B button = at(page, where(start) + Vec2(-70.f * s, 0.f));
    EXPECT_GT(button.r, 200);
    EXPECT_LT(button.g, 170);
    for (Vec2 corner : {Vec2(1, 1), Vec2(GetParam().w - 2.f, GetParam().h - 2.f)})
        EXPECT_GT(int(at(page, corner).r) + at(page, corner).g + at(page, corner).b, 300);

    // The tap: the button bursts into stars and a ring, with the particle over it.
    tap(where(start));
    advance(0.4f);
    shoot("home_start");
}

INSTANTIATE_TEST_SUITE_P(Windows, PageShotsTest,
                         ::testing::Values(Window{768, 1024}, Window{1080, 2400}, Window{1024, 1024}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
