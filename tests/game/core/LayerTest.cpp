// The global layers and the canned effects: the effect layer's drag guard,
// the banner-hiding pop-ups, particles where a node is, the next button's
// sparkle, the interstitial throttle and banner pause, and the effects'
// end states.
#include "GameFixture.h"

#include <map>

#include "core/TikoBaseView.h"
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoEffectManager.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoUiLayer.h"
#include "state/TikoData.h"
#include "state/TikoLocalManager.h"

namespace {

using engine::Node;
using engine::Vec2;

// Claims every touch that gets as far as the page and counts it, so a count that stands still
// shows that something above took the touch.
class TouchCounter : public TikoBaseView {
public:
    static TouchCounter* create() { return finishCreate(new TouchCounter()); }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class LayerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        buildRunningScene();
    }
    static TikoEffectLayer* effects() { return TikoEffectLayer::getInstance(); }
};

TEST_F(LayerTest, LayersStandInStartUpOrder) {
    const auto& layers = scene->getChildren();
    // Asserted, because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[0], TikoBgLayer::getInstance());
    EXPECT_EQ(layers[1], TikoMainLayer::getInstance());
    EXPECT_EQ(layers[2], TikoButtonLayer::getInstance());
    EXPECT_EQ(layers[3], TikoUiLayer::getInstance());
    EXPECT_EQ(layers[4], effects());
}

TEST_F(LayerTest, BackKeyOpensOneExitDialogOnlyAfterConsent) {
    int built = 0;
    // The builder returns a node without a name, yet the test finds it as "tuichu_view": the code
    // that opens the dialog names it.
    TikoBgLayer::setTestExitViewBuilder([&] {
        ++built;
        return Node::create();
    });
    back();  // the consent page is up: nothing
    EXPECT_EQ(built, 0);
    EXPECT_EQ(scene->getChildByName("tuichu_view"), nullptr);

    TikoLocalManager::getInstance()->setYinSiAgree(true);
    director()->handleKey(engine::KeyCode::Back, true);  // a press alone does nothing
    EXPECT_EQ(built, 0);
    // The release is what opens the dialog. The complete back press after it finds the dialog open
    // and must not build another, so the count stays at 1.
    director()->handleKey(engine::KeyCode::Back, false);
    back();
    EXPECT_EQ(built, 1);
    ASSERT_NE(scene->getChildByName("tuichu_view"), nullptr);
    // Counted by hand, since getChildByName hands back a single node and would hide a second
    // dialog.
    int dialogs = 0;
    for (Node* child : scene->getChildren())
        if (child->getName() == "tuichu_view") ++dialogs;
    EXPECT_EQ(dialogs, 1);

    // Leaving and re-entering the stage keeps one key listener.
    TikoBgLayer* layer = TikoBgLayer::getInstance();
    // The open dialog has to go first, or the last back press would build nothing. The listeners
    // are counted after that, so the comparison covers only the layer's own leaving and return.
    scene->getChildByName("tuichu_view")->removeFromParent();
    const size_t listeners = director()->getEventDispatcher().getListenerCount();
    layer->removeFromParent();
    scene->addChild(layer);
    EXPECT_EQ(director()->getEventDispatcher().getListenerCount(), listeners);
    back();
    EXPECT_EQ(built, 2);
}

TEST_F(LayerTest, DraggedCopySwallowsEveryTouch) {
    TouchCounter* page = TouchCounter::create();
    // The page gets the size of the window so that the taps at (300, 300) fall on it.
    page->setContentSize(engine::Size(768, 1024));
    TikoMainLayer::getInstance()->addUINode(page);
    tap(Vec2(300, 300));
    EXPECT_EQ(page->began, 1);
    Node* drop = Node::create();
    // The guard goes by this name. The node itself is empty and has no size, so it is the layer
    // that stops the touch, and only while such a child is there.
    drop->setName("drop_view");
    effects()->addChild(drop);
    tap(Vec2(300, 300));
    EXPECT_EQ(page->began, 1);
    drop->removeFromParent();
    tap(Vec2(300, 300));
    EXPECT_EQ(page->began, 2);
}

TEST_F(LayerTest, BannerComesBackOnlyWhenItWasWanted) {
    for (bool wanted : {false, true}) {
        SCOPED_TRACE(wanted);
        TikoSDKManager::resetForTests();
        // Says whether the page under the pop-up wants a banner. If it does, the pop-up hides it
        // once and brings it back once; if not, the host hears nothing, and closing the pop-up
        // cannot put a banner on a page without one.
        TikoData::getInstance()->setBannerVisible(wanted);
        Node* shot = Node::create();
        TikoUiLayer::getInstance()->addHideBannerUI(shot);
        EXPECT_EQ(shot->getParent(), TikoUiLayer::getInstance());
        EXPECT_EQ(hostCalls("hideBanner"), wanted ? 1 : 0);
        TikoUiLayer::getInstance()->removeHideBannerUI(shot);
        EXPECT_EQ(hostCalls("showBanner"), wanted ? 1 : 0);
        EXPECT_EQ(TikoUiLayer::getInstance()->getChildrenCount(), 0u);
    }
}

TEST_F(LayerTest, ParticleAppearsWhereTheNodeIs) {
    // On this window the scale is 1080 / 768 = 1.40625, which differs from the holder's 2, so the
    // last check shows which of the two the particle takes.
    director()->setWinSize(engine::Size(1080, 2400));
    Node* holder = Node::create();
    holder->setPosition(100, 200);
    holder->setScale(2.f);
    scene->addChild(holder);
    Node* item = Node::create();
    item->setPosition(10, 20);
    holder->addChild(item);
    effects()->addParticle("sanhua1.plist", item);
    Node* particle = effects()->getChildByName("sanhua1.plist");
    ASSERT_NE(particle, nullptr);
    // The item's place goes through its parent's scale: 100 + 2 * 10 = 120 and 200 + 2 * 20 = 240.
    EXPECT_EQ(particle->getPosition(), Vec2(120, 240));
    EXPECT_FLOAT_EQ(particle->getScale(), 1080.f / 768.f);
}

TEST_F(LayerTest, ScreenStarsKeepComing) {
    effects()->addScreenStar();
    Node* holder = effects()->getChildByName("screen_star");
    ASSERT_NE(holder, nullptr);
    advance(0.55f);
    // Eleven stars alive for 1.1 s each means a new one about every 0.1 s, so five are due after
    // 0.55 s. The later bounds of 9 and 13 leave two stars of room on either side.
    EXPECT_GE(holder->getChildrenCount(), 5u);
    advance(3.f);  // each star lives 1.1 s: about eleven at a time
    EXPECT_GE(holder->getChildrenCount(), 9u);
    EXPECT_LE(holder->getChildrenCount(), 13u);
}

TEST_F(LayerTest, NextButtonSparklesOnceWhenShown) {
    TikoButtonLayer* buttons = TikoButtonLayer::getInstance();
    // Hidden first, so that the next call is a real change from hidden to shown. The third call
    // changes nothing and must bring neither a second sound nor a second sparkle.
    buttons->setNextVisible(false);
    buttons->setNextVisible(true);
    buttons->setNextVisible(true);
    EXPECT_TRUE(buttons->getNextVisible());
    EXPECT_EQ(played("lingling.mp3"), 1);
    int sparkles = 0;
    for (Node* child : effects()->getChildren())
        if (child->getName() == "xiaoxing.plist") ++sparkles;
    EXPECT_EQ(sparkles, 1);
}

TEST_F(LayerTest, InterstitialsAtMostOncePerTenSeconds) {
    TikoButtonLayer* buttons = TikoButtonLayer::getInstance();
    EXPECT_TRUE(buttons->getCanBeShowFull());
    advance(5.f);
    EXPECT_FALSE(buttons->getCanBeShowFull());
    // Eleven seconds after the allowed request but only six after the refused one: a refusal does
    // not start the wait again.
    advance(6.f);
    EXPECT_TRUE(buttons->getCanBeShowFull());
    // The timer lives on the button layer, which page changes never clear.
    TikoScreenManager::getInstance()->changeScene(SCENE_MASK, true);
    // The request allowed just before the page change started a new wait, and the change has not
    // shortened it.
    EXPECT_FALSE(buttons->getCanBeShowFull());
    advance(10.1f);
    EXPECT_TRUE(buttons->getCanBeShowFull());
}

TEST_F(LayerTest, BannerPauseEndsAfterTwoMinutes) {
    TikoData::getInstance()->setBannerClose(true);
    TikoButtonLayer::getInstance()->setBannerClose();
    // Both sides of the 120 s limit are checked, at 119 s and at 120.1 s, here without any page
    // change.
    advance(119.f);
    EXPECT_TRUE(TikoData::getInstance()->getBannerClose());
    advance(1.1f);
    EXPECT_FALSE(TikoData::getInstance()->getBannerClose());
}

TEST_F(LayerTest, SquashTwiceEndsAtTheGivenScale) {
    Node* button = Node::create();
    scene->addChild(button);
    button->setScale(0.7f);
    TikoEffectManager::getInstance()->playToFlatToInit(button, 0.7f, 0.7f);
    // Four frames in, the first squash is still under way and the button is not at 0.7. The second
    // call must therefore end at the scale it is given, not at the one it finds.
    frames(4);
    TikoEffectManager::getInstance()->playToFlatToInit(button, 0.7f, 0.7f);
    advance(0.4f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.7f);
}

TEST_F(LayerTest, PopInReturnsToTheFormerScale) {
    Node* icon = Node::create();
    scene->addChild(icon);
    icon->setScale(1.25f);
    // Unlike the squash, this takes no target: the scale the node has at the call is the one it
    // grows back to, and the node is set to 0 at once.
    TikoEffectManager::getInstance()->playBySmallToBig(icon);
    EXPECT_EQ(icon->getScale(), 0.f);
    advance(0.55f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.25f);
    // A node whose scale is 0 at the call has 0 as its target, so it stays invisible.
    icon->setScale(0.f);
    TikoEffectManager::getInstance()->playBySmallToBig(icon);
    advance(0.55f);
    EXPECT_EQ(icon->getScale(), 0.f);
}

TEST_F(LayerTest, ConfettiUsesTheThreeFilesAlike) {
    Node* item = Node::create();
    scene->addChild(item);
    std::srand(7);
    // No time passes between the calls, so the particles are still children of the effect layer
    // when they are counted.
    for (int i = 0; i < 300; ++i) TikoEffectManager::getInstance()->addDressUpPar(item);
    std::map<std::string, int> uses;
    for (Node* child : effects()->getChildren()) ++uses[child->getName()];
    ASSERT_EQ(uses.size(), 3u);
    for (const char* file : {"sanhua1.plist", "sanhua2.plist", "sanhua3.plist"}) {
        // An even choice gives about 100 of each file. The bounds allow 30 either way, more than
        // three standard deviations (about 8) of a fair draw.
        EXPECT_GT(uses[file], 70) << file;
        EXPECT_LT(uses[file], 130) << file;
    }
    EXPECT_EQ(played("dress.mp3"), 300);
}

}  // namespace
