// A paged tool box during a drag, drawn headless at 768 x 1024: the dragged
// copy under the finger, its white trail behind it, the dots. Set KIT_SHOTS
// to a folder to keep the frame as a PNG.
#include <cstdlib>
#include <memory>

#include "KitFixture.h"
#include "core/TikoMainLayer.h"
#include "engine/render/MotionStreak.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class KitDrawingTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        openWindow(768, 1024);
        renderer = Renderer::createHeadless(768, 1024);
        if (!renderer) GTEST_SKIP() << "no headless renderer here";
        renderer->setClearColor(Color4B(40, 40, 60, 255));
    }
    void TearDown() override {
        renderer.reset();
        TextureCache::getInstance().removeAllTextures();
        KitFixture::TearDown();
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(KitDrawingTest, ADraggedCopyAndItsTrailOverAPagedBox) {
    Sprite* backdrop = Sprite::create("xuanren/bg.png");
    backdrop->setPosition(384, 512);
    TikoMainLayer::getInstance()->addChild(backdrop, -1);
    PagedBox* box = addPagedBox();
    const Vec2 start = where(tool(box, "huasa"));
    down(start);
    // A curve up and across the screen, one move a frame.
    const Vec2 path[] = {{384, 300}, {300, 420}, {260, 560}, {330, 680}, {470, 720}, {560, 640}};
    Vec2 at = start;
    for (const Vec2& p : path) {
        for (int i = 1; i <= 6; ++i) {
            move(at + (p - at) * (static_cast<float>(i) / 6.f));
            frames(1);
        }
        at = p;
    }
    renderer->drawScene(scene);
    Image frame = renderer->readPixels();
    if (const char* dir = std::getenv("KIT_SHOTS")) renderer->saveFrame(std::string(dir) + "/kit_drag_768x1024.png");

    // The copy's picture is drawn where the finger is (the copy hangs from its lower right).
    ASSERT_NE(dropView(), nullptr);
    const Color4B under = frame.getPixel(static_cast<int>(at.x) - 40, 1024 - static_cast<int>(at.y) - 30);
    const Color4B bare = Color4B(40, 40, 60, 255);
    EXPECT_FALSE(under.r == bare.r && under.g == bare.g && under.b == bare.b);
    // The trail: the same frame without it differs along the path.
    ASSERT_NE(box->getStreak(), nullptr);
    box->getStreak()->setVisible(false);
    renderer->drawScene(scene);
    Image bareFrame = renderer->readPixels();
    int trail = 0;
    for (int y = 0; y < 1024; y += 2)
        for (int x = 0; x < 768; x += 2) {
            const Color4B a = frame.getPixel(x, y), b = bareFrame.getPixel(x, y);
            if (a.r + a.g + a.b > b.r + b.g + b.b + 30) ++trail;  // lighter with the white trail
        }
    EXPECT_GT(trail, 200);
    box->getStreak()->setVisible(true);

    // The tool's place in the box is empty while its copy is dragged.
    EXPECT_FALSE(tool(box, "huasa")->isVisible());
    up(at);
    advance(0.3f);
    EXPECT_TRUE(tool(box, "huasa")->isVisible());
}

}  // namespace
