// A render texture keeps its picture while the window goes on: frames drawn
// and presented over other content, the picture shown on screen, a target of
// the same size (the tile fade-out's) drawn and freed, another render texture
// of the same size, new pictures uploaded and the cache purged. Read back
// frames later, it still holds what was drawn into it, not the window's frame.
#include <functional>
#include <vector>

#include "RenderFixture.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/GridNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255), kWhite(255, 255, 255, 255);

class TargetKeepsTest : public RenderFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { open(GetParam()); }

public:
    // The window's own content: green, with a white "button" in the middle.
    void fillWindow() {
        Sprite* page = Sprite::createWithTexture(makeSolid(kGreen, kWin, kWin));
        page->setPosition(kWin / 2.f, kWin / 2.f);
        scene_->addChild(page);
        Sprite* button = Sprite::createWithTexture(makeSolid(kWhite, 16, 16));
        button->setPosition(kWin / 2.f, kWin / 2.f);
        scene_->addChild(button);
    }

    // One frame as the game loop runs it: upload ahead, draw, present.
    void presentFrame() { renderer_->renderFrame(scene_); }
};

struct Between {
    const char* name;
    // Runs between frames, after the picture was taken; rt is the picture.
    std::function<void(TargetKeepsTest&, RenderTexture* rt, Scene* scene)> act;
};

// A window-sized tile fade-out over the page, half way, for a few frames, then gone.
void fadeOutOnTop(Scene* scene, const std::function<void()>& frame) {
    GridNode* grid = GridNode::create();
    Sprite* cover = Sprite::createWithTexture(makeSolid(kBlue, kWin, kWin));
    cover->setPosition(kWin / 2.f, kWin / 2.f);
    grid->addChild(cover);
    scene->addChild(grid, 10);
    grid->fadeOutTiles(1.f);
    for (int i = 0; i < 3; ++i) {
        Director::getInstance()->advance(0.25f);
        frame();
    }
    grid->removeFromParent();
    AutoreleasePool::getInstance().drain();
}

}  // namespace

TEST_P(TargetKeepsTest, ARenderTextureStillHoldsItsPictureFramesLater) {
    const std::vector<Between> cases = {
        {"window frames presented", [](TargetKeepsTest&, RenderTexture*, Scene*) {}},
        {"its sprite shown on screen",
         [](TargetKeepsTest&, RenderTexture* rt, Scene* scene) {
             rt->setScale(0.25f);
             rt->setPosition(8, 8);
             scene->addChild(rt, 5);
         }},
        {"a same-size tile fade-out drawn and freed",
         [](TargetKeepsTest& t, RenderTexture*, Scene* scene) { fadeOutOnTop(scene, [&t] { t.presentFrame(); }); }},
        {"another same-size render texture drawn into and freed",
         [](TargetKeepsTest&, RenderTexture*, Scene* scene) {
             RenderTexture* other = RenderTexture::create(kWin, kWin);
             ASSERT_NE(other, nullptr);
             other->beginWithClear(Color4B(0, 0, 0, 0));
             other->visitNode(scene);
             other->end();
             EXPECT_TRUE(near(other->newImage().getPixel(kWin / 2, kWin / 2), kWhite));
             AutoreleasePool::getInstance().drain();
         }},
        {"new pictures uploaded and the cache purged",
         [](TargetKeepsTest& t, RenderTexture*, Scene* scene) {
             for (int i = 0; i < 8; ++i) {
                 Sprite* s = Sprite::createWithTexture(makeSolid(Color4B(uint8_t(i * 30), 0, 0, 255), kWin, kWin));
                 s->setPosition(kWin / 2.f, kWin / 2.f);
                 scene->addChild(s);
                 t.presentFrame();
                 s->removeFromParent();
             }
             TextureCache::getInstance().removeUnusedTextures();
             AutoreleasePool::getInstance().drain();
         }},
    };
    for (const Between& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        fillWindow();
        presentFrame();

        // The picture: red, with a blue quarter at its lower left, taken between frames.
        RenderTexture* rt = RenderTexture::create(kWin, kWin);
        ASSERT_NE(rt, nullptr);
        rt->retain();
        Sprite* red = Sprite::createWithTexture(makeSolid(kRed, kWin, kWin));
        red->setPosition(kWin / 2.f, kWin / 2.f);
        Sprite* blue = Sprite::createWithTexture(makeSolid(kBlue, kWin / 2, kWin / 2));
        blue->setPosition(kWin / 4.f, kWin / 4.f);
        red->retain();
        blue->retain();
        rt->beginWithClear(Color4B(0, 0, 0, 0));
        rt->visitNode(red);
        rt->visitNode(blue);
        rt->end();

        for (int i = 0; i < 3; ++i) presentFrame();
        c.act(*this, rt, scene_);
        for (int i = 0; i < 3; ++i) presentFrame();

        const Image picture = rt->newImage();
        ASSERT_EQ(picture.getWidth(), kWin);
        // Top row first: the centre and top right are red, the lower left blue.
        EXPECT_TRUE(near(picture.getPixel(kWin / 2, kWin / 2), kRed));
        EXPECT_TRUE(near(picture.getPixel(kWin - 4, 4), kRed));
        EXPECT_TRUE(near(picture.getPixel(4, kWin - 4), kBlue));
        // And the window still shows its own frame.
        EXPECT_TRUE(near(at(frame(), kWin / 2.f, kWin / 2.f), kWhite));

        rt->removeFromParent();
        rt->release();
        red->release();
        blue->release();
        AutoreleasePool::getInstance().drain();
    }
}

// The renderer keeps the GPU copy of a freed window-sized target for the next
// one: the next starts empty all the same, a smaller target is never kept, and
// a tile fade-out whose picture was prepared makes no target while it runs.
TEST_P(TargetKeepsTest, AFreedWindowSizedTargetIsReusedEmpty) {
    fillWindow();
    presentFrame();
    auto freeNow = [](RenderTexture* rt) {
        rt->release();
        AutoreleasePool::getInstance().drain();
    };
    RenderTexture* first = RenderTexture::create(kWin, kWin);
    ASSERT_NE(first, nullptr);
    first->retain();
    first->clear(kRed);
    EXPECT_FALSE(renderer_->hasSpareTarget());
    freeNow(first);
    EXPECT_TRUE(renderer_->hasSpareTarget());

    RenderTexture* second = RenderTexture::create(kWin, kWin);
    ASSERT_NE(second, nullptr);
    second->retain();
    Sprite* blue = Sprite::createWithTexture(makeSolid(kBlue, 8, 8));
    blue->setPosition(4, 4);
    blue->retain();
    second->begin();
    second->visitNode(blue);
    second->end();
    EXPECT_FALSE(renderer_->hasSpareTarget()) << "the spare was taken";
    const Image picture = second->newImage();
    EXPECT_TRUE(near(picture.getPixel(2, kWin - 3), kBlue));
    EXPECT_EQ(picture.getPixel(kWin / 2, kWin / 2).a, 0) << "nothing left of the freed target's red";
    blue->release();
    freeNow(second);

    RenderTexture* small = RenderTexture::create(kWin / 2, kWin);
    ASSERT_NE(small, nullptr);
    small->retain();
    small->clear(kRed);
    freeNow(small);
    EXPECT_TRUE(renderer_->hasSpareTarget()) << "the window-sized spare stays";
    RenderTexture* third = RenderTexture::create(kWin, kWin);  // takes it
    third->clear(kGreen);
    AutoreleasePool::getInstance().drain();
    EXPECT_TRUE(renderer_->hasSpareTarget()) << "and is back once that one is freed";

    GridNode* grid = GridNode::create();
    Sprite* cover = Sprite::createWithTexture(makeSolid(kBlue, kWin, kWin));
    cover->setPosition(kWin / 2.f, kWin / 2.f);
    grid->addChild(cover);
    scene_->addChild(grid, 10);
    grid->prepareTiles();
    EXPECT_FALSE(renderer_->hasSpareTarget()) << "the tile picture took the spare";
    const int targets = renderer_->getDeviceRenderTargetCount();
    grid->fadeOutTiles(1.f);
    Director::getInstance()->advance(0.25f);
    const Image tiled = frame();
    EXPECT_EQ(renderer_->getDeviceRenderTargetCount(), targets) << "the fade made no target of its own";
    EXPECT_TRUE(near(at(tiled, 2, 2), kBlue)) << "the bottom-left tile still shows the node";
}

INSTANTIATE_TEST_SUITE_P(Backends, TargetKeepsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Software" : "GL"; });
