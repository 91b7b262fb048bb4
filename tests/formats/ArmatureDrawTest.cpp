// A skeleton drawn by the real renderer (headless): the picture shows the
// right way up, and a bone turned clockwise in the file turns clockwise on
// screen. The recording-queue tests check geometry; this checks orientation
// end to end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Shots.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/dragonbones/ArmatureNode.h"
#include "engine/dragonbones/DragonBonesFactory.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {

constexpr int kWin = 64;

class ArmatureDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        Director::getInstance()->setWinSize(Size(kWin, kWin));
        renderer = Renderer::createHeadless(kWin, kWin);
        ASSERT_NE(renderer, nullptr);
        renderer->setClearColor(Color4B(0, 0, 0, 255));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::getInstance().drain();
        renderer.reset();
    }
    // The scene drawn once; its pixels are read with shotPixel (y up).
    Image shot() {
        renderer->drawScene(scene);
        return renderer->readPixels();
    }
    static bool isColor(const Color4B& c, int r, int g, int b) {
        auto near = [](int a, int e) { return a > e - 40 && a < e + 40; };
        return near(c.r, r) && near(c.g, g) && near(c.b, b);
    }

    std::unique_ptr<Renderer> renderer;
    Scene* scene = nullptr;
};

TEST_F(ArmatureDrawTest, PictureUprightAndClockwiseTurns) {
    // Atlas 40 x 20: the part is the left 20 x 20, red on top and blue below;
    // the right half is green and must never show.
    Image img(40, 20, Color4B(0, 255, 0, 255));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) img.setPixel(x, y, y < 10 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255));
    Texture2D* atlas = Texture2D::createWithImage(std::move(img));

    // The bone sits 10 up the screen (y -10 in the file); it turns 90 degrees
    // clockwise over the animation's 10 frames.
    DragonBonesFactory factory;
    ASSERT_TRUE(factory.parseSkeletonData(R"({"armature": [{"frameRate": 10,
        "bone": [{"name": "b", "transform": {"y": -10}}],
        "slot": [{"name": "s", "parent": "b"}],
        "skin": [{"slot": [{"name": "s", "display": [{"name": "part"}]}]}],
        "animation": [{"name": "turn", "duration": 10, "bone": [{"name": "b",
            "rotateFrame": [{"duration": 10, "tweenEasing": 0}, {"duration": 0, "rotate": 90}]}]}]}]})",
                                          "turn"));
    ASSERT_TRUE(factory.parseTextureAtlasData(
        R"({"SubTexture": [{"name": "part", "x": 0, "y": 0, "width": 20, "height": 20}]})", "turn", atlas));
    ArmatureNode* node = factory.buildArmatureNode();
    ASSERT_NE(node, nullptr);
    node->setPosition(32, 22);
    scene->addChild(node);
    node->play("turn", 1);

    // Rest: a 20 x 20 square centred at (32, 32); red above blue.
    const Image rest = shot();
    EXPECT_TRUE(isColor(shotPixel(rest, 32, 37), 255, 0, 0));
    EXPECT_TRUE(isColor(shotPixel(rest, 32, 27), 0, 0, 255));
    EXPECT_TRUE(isColor(shotPixel(rest, 32, 45), 0, 0, 0));  // nothing beyond the part, no green
    EXPECT_TRUE(isColor(shotPixel(rest, 45, 32), 0, 0, 0));

    node->advanceTime(1.f);  // turned 90 clockwise: the top (red) is now on the right
    const Image turned = shot();
    EXPECT_TRUE(isColor(shotPixel(turned, 37, 32), 255, 0, 0));
    EXPECT_TRUE(isColor(shotPixel(turned, 27, 32), 0, 0, 255));
    EXPECT_TRUE(isColor(shotPixel(turned, 32, 45), 0, 0, 0));
}

}  // namespace
