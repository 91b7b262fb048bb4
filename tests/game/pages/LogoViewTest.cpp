// The logo page through the screen manager: its pictures on each window, the
// splash request half a second later, and a page that never leaves by itself.
#include "PagesFixture.h"

#include <algorithm>
#include <vector>

#include "app/TikoHostCallbacks.h"
#include "bridge/HostBridge.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "pages/LogoView.h"

namespace {

using engine::Node;

class LogoViewTest : public PagesFixture {
protected:
    static LogoView* enterLogo() {
        TikoScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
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
    advance(2.f);
    EXPECT_EQ(hostCalls("showSplash"), 0);
}

// The host's splash-close, or the logo's own time-out when the host never
// sends one: either way the home page follows once, 0.5 s later. Times are
// from the splash request (0.5 s after the page is built).
TEST_F(LogoViewTest, TheLogoMovesOnOnceWithOrWithoutTheHost) {
    struct Case {
        const char* name;
        std::vector<float> callbacks;  // when the host reports the splash closed
        float homeAt;                  // when the page change to home starts
    } const cases[] = {
        {"no callback", {}, LogoView::kSplashTimeout + 0.5f},
        {"callback at 3 s", {3.f}, 3.5f},
        {"callback while the time-out's step waits", {LogoView::kSplashTimeout + 0.2f}, LogoView::kSplashTimeout + 0.5f},
        {"callback after the time-out", {LogoView::kSplashTimeout + 1.f}, LogoView::kSplashTimeout + 0.5f},
        {"two callbacks", {3.f, 3.2f}, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TikoHostCallbacks::install();
        ASSERT_NE(enterLogo(), nullptr);
        advance(LogoView::kSplashDelay + 0.001f);
        ASSERT_EQ(hostCalls("showSplash"), 1);
        TikoSDKManager::testCalls().clear();
        float now = 0.f;
        engine::Node* home = nullptr;
        std::vector<float> events = c.callbacks;
        events.push_back(c.homeAt - 0.05f);
        events.push_back(c.homeAt + 0.05f);
        events.push_back(c.homeAt + 1.5f);  // the home page is built behind the cover by then
        events.push_back(LogoView::kSplashTimeout + 4.f);
        std::sort(events.begin(), events.end());
        for (float at : events) {
            advance(at - now);
            now = at;
            const bool isCallback = std::find(c.callbacks.begin(), c.callbacks.end(), at) != c.callbacks.end();
            if (isCallback) {
                HostBridge::deliver(HostCallback::SplashClose);
                continue;
            }
            const CURRENTSCENE scene = TikoScreenManager::getInstance()->getCurrentScene();
            if (at < c.homeAt) {
                EXPECT_EQ(scene, SCENE_LOGO) << "at " << at;
            } else {
                EXPECT_EQ(scene, SCENE_HOME) << "at " << at;
                if (at < c.homeAt + 1.f) continue;
                engine::Node* page = TikoMainLayer::getInstance()->getUINode();
                EXPECT_NE(page, nullptr) << "at " << at;
                if (!home) home = page;
                EXPECT_EQ(page, home) << "the home page was built again by " << at;
            }
        }
        EXPECT_EQ(hostCalls("showSplash"), 0) << "the splash is asked for once";
        EXPECT_EQ(hostCalls("hideBanner"), 1) << "every page change hides the banner: one change";
    }
}

}  // namespace
