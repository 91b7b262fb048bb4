// Every page, left alone on a drawn view, must not keep making textures or
// render targets: after a settling time in which it shows each of its
// pictures once (the more-games icon turns through seven of them), the live
// counts stay where they are for another 600 frames. A page that made a
// picture or a target every frame and never let it go would run a phone out
// of memory within minutes.
#include <gtest/gtest.h>

#include <string>

#include "app/TikoApp.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Texture2D.h"
#include "play/GameDriver.h"

namespace {

struct Counts {
    int textures = 0;
    int renderTargets = 0;
    int deviceTextures = 0;
    int deviceRenderTargets = 0;
};

Counts countNow() {
    Counts c;
    c.textures = engine::Texture2D::getLiveCount();
    c.renderTargets = engine::Texture2D::getLiveRenderTargetCount();
    if (engine::Renderer* view = TikoApp::getRenderer()) {
        c.deviceTextures = view->getDeviceTextureCount();
        c.deviceRenderTargets = view->getDeviceRenderTargetCount();
    }
    return c;
}

// SCENE_NONE stands for the consent page of a first launch; the others are
// the pages of CURRENTSCENE, entered at once.
std::string pageName(CURRENTSCENE scene) {
    return scene == SCENE_NONE ? std::string("consent") : "scene" + std::to_string(int(scene));
}

class IdlePage : public ::testing::TestWithParam<CURRENTSCENE> {
protected:
    void SetUp() override { engine::setLogSink([](const std::string&) {}); }
    void TearDown() override {
        driver.stop();
        engine::setLogSink(nullptr);
    }
    GameDriver driver;
};

TEST_P(IdlePage, KeepsItsTexturesAndRenderTargets) {
    const CURRENTSCENE scene = GetParam();
    GameDriver::Options o;
    o.assetRoot = SALON_ASSET_TREE;
    o.consentGiven = scene != SCENE_NONE;
    o.render = true;
    o.width = 384;  // half size: the same pages, a quarter of the pixels to fill
    o.height = 512;
    ASSERT_TRUE(driver.start(o));
    ASSERT_NE(TikoApp::getRenderer(), nullptr);
    if (scene != SCENE_NONE && scene != SCENE_LOGO) TikoScreenManager::getInstance()->changeScene(scene, false);
    if (TikoMainLayer::getInstance()->getChildrenCount() == 0)
        GTEST_SKIP() << "the game has no page for " << pageName(scene) << " yet";

    // Settles: the more-games icon has shown all seven of its pictures by
    // 4.5 s, and pages add their last one-off picture within 10 s. The logo
    // settles 5 s only, so that its 600 frames end before it gives up on the
    // splash (15.5 s) and goes on to the home page.
    driver.step(scene == SCENE_LOGO ? 300 : 600);
    const CURRENTSCENE shown = TikoScreenManager::getInstance()->getCurrentScene();
    const Counts before = countNow();
    ASSERT_GT(before.textures, 0);
    ASSERT_GT(before.deviceTextures, 0) << "nothing was drawn";
    driver.step(600);
    ASSERT_EQ(TikoScreenManager::getInstance()->getCurrentScene(), shown) << "the page moved on by itself";
    const Counts after = countNow();
    EXPECT_LE(after.textures, before.textures) << "live textures";
    EXPECT_LE(after.renderTargets, before.renderTargets) << "live render targets";
    EXPECT_LE(after.deviceTextures, before.deviceTextures) << "GPU copies";
    EXPECT_LE(after.deviceRenderTargets, before.deviceRenderTargets) << "GPU render targets";
}

INSTANTIATE_TEST_SUITE_P(Pages, IdlePage,
                         ::testing::Values(SCENE_NONE, SCENE_LOGO, SCENE_HOME, SCENE_SELECTROLE, SCENE_MAP, SCENE_MASK,
                                           SCENE_MAKEHAIR, SCENE_SHOW),
                         [](const ::testing::TestParamInfo<CURRENTSCENE>& info) { return pageName(info.param); });

}  // namespace
