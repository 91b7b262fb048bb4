// The whole unlock against the desktop host, as a player meets it in the
// window: the host's video loads after start-up, a tap on a padlock opens the
// host's video overlay over the game's waiting overlay, and the host's close
// button ends it, watched or early. With the host told never to report the
// end of a video, the back key frees the child. With LOCK_SHOTS naming a
// folder, the frames (host overlay included) are saved there.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "LockFixture.h"
#include "bridge/HostBridge.h"
#include "core/TikoSDKManager.h"
#include "engine/render/Renderer.h"
#include "host/desktop/DesktopHost.h"

using namespace engine;

namespace {

class DesktopUnlockTest : public LockFixture {
protected:
    void SetUp() override {
        LockFixture::SetUp();
        if (const char* dir = std::getenv("LOCK_SHOTS")) {
            shots = dir;
            std::filesystem::create_directories(shots);
            renderer = Renderer::createHeadless(768, 1024);
        }
    }
    void TearDown() override {
        director()->setRenderer(nullptr);
        HostBridge::getInstance()->setHost(nullptr);
        host.reset();
        GameFixture::TearDown();
        renderer.reset();
    }
    // A host of its own for each case; its ad SDK starts as the home page would start it.
    void useHost(bool neverReports) {
        DesktopHost::Settings s;
        s.pushQuitEvent = false;
        s.rewardNeverReports = neverReports;
        director()->setRenderer(nullptr);
        host = std::make_unique<DesktopHost>(renderer.get(), s);
        HostBridge::getInstance()->setHost(host.get());
        director()->setRenderer(host.get());
        TikoSDKManager::onAllInit();
    }
    // Input as the launcher offers it: the host first.
    void tapThrough(const Vec2& p) {
        for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended})
            if (!host->handleTouch(phase, p)) director()->handleTouch(phase, p);
    }
    void backThrough() {
        for (bool pressed : {true, false})
            if (!host->handleKey(KeyCode::Back, pressed)) director()->handleKey(KeyCode::Back, pressed);
    }
    void shot(const std::string& name) {
        if (host && renderer) EXPECT_TRUE(host->saveFrame(shots + "/" + name + ".png"));
    }

    std::string shots;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<DesktopHost> host;
};

TEST_F(DesktopUnlockTest, TheHostsVideoOverlayEndsTheUnlockOrTheBackKeyDoes) {
    struct Case {
        const char* what;
        int top;
        bool neverReports;
        float watch;
        bool opens;
    };
    const Case cases[] = {
        {"watched to the end", 3, false, 3.1f, true},
        {"closed early", 4, false, 1.f, false},
        {"never reported", 5, true, 3.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useHost(c.neverReports);
        advance(DesktopHost::kVideoReloadSeconds + 0.1f);
        ASSERT_TRUE(locks()->getRewardVideoSuccess()) << "the host loaded a video";

        tapThrough(where(top(c.top)));
        EXPECT_EQ(host->getOverlay(), DesktopHost::Overlay::RewardVideo);
        EXPECT_NE(overlay(), nullptr);
        advance(c.watch);
        shot(std::string("desktop_video_") + std::to_string(c.top));
        const std::optional<Vec2> close = host->buttonCenter("close");
        ASSERT_TRUE(close.has_value());
        tapThrough(*close);
        EXPECT_EQ(host->getOverlay(), DesktopHost::Overlay::None);
        frames(1);
        EXPECT_EQ(overlay() != nullptr, c.neverReports) << "the game's overlay waits only for a host that never reports";
        if (c.neverReports) {
            shot("desktop_waiting");
            backThrough();
            EXPECT_EQ(overlay(), nullptr) << "the back key frees the child";
            EXPECT_EQ(scene->getChildByName("tuichu_view"), nullptr);
        }
        advance(0.25f);
        EXPECT_EQ(!locked(c.top), c.opens);

        // The child plays on: a free top is chosen.
        const int before = top(1)->clicks;
        tapThrough(where(top(1)));
        EXPECT_EQ(top(1)->clicks, before + 1);
    }
}

}  // namespace
