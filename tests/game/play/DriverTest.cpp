// The driver's own API on the real start-up: taps on named nodes reach the
// node's touch handler, back reaches the background layer, a shot is the
// frame as drawn, and the recorded host calls are the test host's.
#include <rapidjson/document.h>

#include <filesystem>

#include "DriverFixture.h"
#include "core/TikoBaseView.h"
#include "core/TikoBgLayer.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {

// A view that claims touches on its "button" child and counts the lifts.
class ProbeView : public TikoBaseView {
public:
    static ProbeView* create() { return finishCreate(new ProbeView()); }
    void onRun() override {
        Sprite* button = Sprite::createWithTexture(Texture2D::createWithImage(Image(40, 40, Color4B(0, 0, 0, 255))));
        button->setName("button");
        button->setPosition(600, 200);
        addChild(button);
    }
    bool onTouchBegan(Touch* touch, Event*) override;
    void onTouchEnded(Touch*, Event*) override { ++lifts; }
    int lifts = 0;
};

bool ProbeView::onTouchBegan(Touch* touch, Event*) { return getIsClickNode(getChildByName("button"), touch->getLocation()); }

class DriverTest : public DriverFixture {};

TEST_F(DriverTest, TapsOnNamedNodesReachTheirView) {
    ASSERT_TRUE(driver.start(options(true)));
    ProbeView* probe = ProbeView::create();
    probe->setName("probe");
    TikoUiLayer::getInstance()->addChild(probe);
    driver.step();
    EXPECT_TRUE(driver.tap("@probe/button"));
    EXPECT_EQ(probe->lifts, 1);
    driver.tap(Vec2(10, 10));  // elsewhere: not claimed, so no lift either
    EXPECT_EQ(probe->lifts, 1);
    probe->setVisible(false);
    EXPECT_FALSE(driver.tap("@probe/button"));
    EXPECT_EQ(probe->lifts, 1);
}

TEST_F(DriverTest, BackReachesTheBackgroundLayer) {
    ASSERT_TRUE(driver.start(options(true)));
    TikoBgLayer::setTestExitViewBuilder([] { return Node::create(); });  // a stand-in exit dialog
    driver.back();
    EXPECT_NE(driver.find("@tuichu_view"), nullptr);
}

TEST_F(DriverTest, AShotIsTheFrameAsDrawn) {
    ASSERT_TRUE(driver.start(options(true)));
    Sprite* red = Sprite::createWithTexture(Texture2D::createWithImage(Image(8, 8, Color4B(255, 0, 0, 255))));
    red->setPosition(384, 512);
    red->setScale(768.f / 8.f, 1024.f / 8.f);
    TikoUiLayer::getInstance()->addChild(red);
    const std::string file = driver.getDataDir() + "/shot.png";
    ASSERT_TRUE(driver.shot(file));
    Image image;
    ASSERT_TRUE(image.loadFromFile(file));
    ASSERT_GT(image.getWidth(), 0);
    const Color4B middle = image.getPixel(image.getWidth() / 2, image.getHeight() / 2);
    EXPECT_EQ(middle.r, 255);
    EXPECT_EQ(middle.g, 0);
    EXPECT_EQ(middle.b, 0);
}

TEST_F(DriverTest, HostCallsAreTheTestHosts) {
    ASSERT_TRUE(driver.start(options(true)));
    EXPECT_EQ(&driver.hostCalls(), &driver.host().getCalls());
    rapidjson::Document doc;
    const std::string json = driver.dump();
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError());
    EXPECT_EQ(doc["host_calls"].Size(), driver.hostCalls().size());
    EXPECT_EQ(doc["scene"].GetInt(), 1);
    EXPECT_TRUE(doc["store"]["yinsi_agree"].GetBool());
}

}  // namespace
