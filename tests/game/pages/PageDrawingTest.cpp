// The role and map pages drawn headless at the three window shapes the game
// meets: the backdrop must cover the whole window (no clear colour shows
// through anywhere) and the page's own pieces must be on screen. Set
// PAGES_MAP_SHOTS to a folder to keep the frames as PNGs.
#include <cstdlib>
#include <memory>
#include <string>

#include "PagesFixture.h"
#include "core/TikoBaseView.h"
#include "core/TikoScreenManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "state/TikoLocalManager.h"

using engine::Node;

namespace {

struct Shape {
    int w, h;
};

const engine::Color4B kClear(255, 0, 255, 255);  // a colour no page art uses

class PageDrawingTest : public PagesFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        setWindow(float(GetParam().w), float(GetParam().h));
        renderer = engine::Renderer::createHeadless(GetParam().w, GetParam().h);
        if (!renderer) GTEST_SKIP() << "no headless renderer here";
        renderer->setClearColor(kClear);
        TikoLocalManager::getInstance()->onReadLocal();
    }
    void TearDown() override {
        renderer.reset();
        engine::TextureCache::getInstance().removeAllTextures();
        PagesFixture::TearDown();
    }
    engine::Image draw(const std::string& shot) {
        renderer->drawScene(scene);
        engine::Image image = renderer->readPixels();
        if (const char* dir = std::getenv("PAGES_MAP_SHOTS")) {
            const std::string path = std::string(dir) + "/" + shot + "_" + std::to_string(GetParam().w) + "x" +
                                     std::to_string(GetParam().h) + ".png";
            renderer->saveFrame(path);
        }
        return image;
    }
    // Samples a grid of pixels; counts those where the clear colour shows.
    static int holes(const engine::Image& image) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); y += 7)
            for (int x = 0; x < image.getWidth(); x += 7) {
                const engine::Color4B c = image.getPixel(x, y);
                if (c.r == kClear.r && c.g == kClear.g && c.b == kClear.b) ++n;
            }
        return n;
    }
    // Whether the node's centre lies inside the window.
    static bool onScreen(Node* node) {
        const engine::Vec2 p = centreOf(node);
        const engine::Size win = director()->getVisibleSize();
        return p.x > 0 && p.y > 0 && p.x < win.width && p.y < win.height;
    }

    std::unique_ptr<engine::Renderer> renderer;
};

TEST_P(PageDrawingTest, TheRolePageCoversTheWindowAndShowsItsGirls) {
    TikoScreenManager::getInstance()->changeScene(SCENE_SELECTROLE, false);
    advance(1.f);
    auto* view = dynamic_cast<TikoBaseView*>(page());
    ASSERT_NE(view, nullptr);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(onScreen(child(child(view->getUINode(), "ren", n), "shenti"))) << n;
    EXPECT_EQ(holes(draw("role")), 0);

    tap(centreOf(child(child(view->getUINode(), "ren", 2), "shenti")));
    advance(1.f);
    EXPECT_TRUE(onScreen(child(view->getUINode(), "sure")));
    EXPECT_EQ(holes(draw("role_chosen")), 0);
}

TEST_P(PageDrawingTest, TheMapCoversTheWindowAndShowsItsThreeStages) {
    TikoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
    advance(1.f);
    auto* view = dynamic_cast<TikoBaseView*>(page());
    ASSERT_NE(view, nullptr);
    for (int tag = 1; tag <= 3; ++tag) EXPECT_TRUE(onScreen(child(view->getUINode(), "step", tag))) << tag;
    EXPECT_EQ(holes(draw("map")), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, PageDrawingTest, ::testing::Values(Shape{768, 1024}, Shape{1080, 2400}, Shape{1024, 1024}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
