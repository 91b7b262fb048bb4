// The logo page through the screen manager: its pictures on each window, the
// splash request half a second later, and a page that never leaves by itself.
#include "PagesFixture.h"

#include <algorithm>

#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "pages/LogoView.h"

namespace {

using engine::Node;

// Enters the logo page through the screen manager without a cover, then checks its layout and its
// timed splash request. One test rebuilds the page for several window shapes and compares scales
// and positions; the other two step frames around the half second and count the host's showSplash
// calls, once with the page left in place and once with it replaced early.
class LogoViewTest : public PagesFixture {
protected:
    static LogoView* enterLogo() {
        TikoScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
        // The cast gives null when the main layer holds another page or none, so callers assert on
        // the result first.
        return dynamic_cast<LogoView*>(TikoMainLayer::getInstance()->getUINode());
    }
};

TEST_F(LogoViewTest, SkyCoversAndLogoFitsEveryWindow) {
    const engine::Size windows[] = {{768, 1024}, {1080, 2400}, {1024, 1024}, {1024, 768}};
    for (const engine::Size& win : windows) {
        SCOPED_TRACE(testing::Message() << win.width << "x" << win.height);
        setWindow(win.width, win.height);
        LogoView* logo = enterLogo();
        ASSERT_NE(logo, nullptr);
        Node* sky = logo->getChildByName("logo_bj");
        Node* icon = logo->getChildByName("logo_icon");
        ASSERT_NE(sky, nullptr);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(sky->getContentSize(), engine::Size(680, 1024));  // the real picture
        EXPECT_EQ(icon->getContentSize(), engine::Size(643, 571));
        // Covering takes the larger ratio, fitting the smaller: at 768 by 1024 the sky scales by
        // 768/680, about 1.13, and the icon by 768/643, about 1.19.
        EXPECT_FLOAT_EQ(sky->getScale(), std::max(win.width / 680.f, win.height / 1024.f));
        EXPECT_FLOAT_EQ(icon->getScale(), std::min(win.width / 643.f, win.height / 571.f));
        for (Node* n : {sky, icon}) EXPECT_EQ(n->getPosition(), engine::Vec2(win.width / 2, win.height / 2));
        // Covering: the sky reaches every edge.
        const engine::Rect box = sky->getBoundingBox();
        EXPECT_LE(box.getMinX(), 0.5f);
        EXPECT_LE(box.getMinY(), 0.5f);
        EXPECT_GE(box.getMaxX(), win.width - 0.5f);
        EXPECT_GE(box.getMaxY(), win.height - 0.5f);
    }
}

TEST_F(LogoViewTest, SplashIsAskedForHalfASecondLaterAndOnlyOnce) {
    LogoView* logo = enterLogo();
    ASSERT_NE(logo, nullptr);
    // At 60 frames a second the half second is 30 frames, so 29 and then 31 bracket it.
    frames(29);
    EXPECT_EQ(hostCalls("showSplash"), 0);
    frames(2);
    EXPECT_EQ(hostCalls("showSplash"), 1);
    advance(10.f);  // the page waits for the host's splash to close
    EXPECT_EQ(hostCalls("showSplash"), 1);
    EXPECT_EQ(TikoScreenManager::getInstance()->getCurrentScene(), SCENE_LOGO);
    EXPECT_EQ(logo->getParent(), TikoMainLayer::getInstance());
}

TEST_F(LogoViewTest, LeavingBeforeTheHalfSecondCancelsTheSplash) {
    ASSERT_NE(enterLogo(), nullptr);
    frames(15);
    TikoScreenManager::getInstance()->changeScene(SCENE_HOME, false);
    // Runs well past the moment the splash was due, so a request that outlived the page would be
    // counted.
    advance(2.f);
    EXPECT_EQ(hostCalls("showSplash"), 0);
}

}  // namespace
