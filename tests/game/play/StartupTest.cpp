// Start-up as a launch does it: search paths, the running scene with its
// layers and banner sprites, the stored progress read first, then the
// consent page or the logo; background and foreground; the splash closing.
#include <sqlite3.h>

#include <algorithm>

#include "DriverFixture.h"
#include "app/TikoApp.h"
#include "bridge/HostBridge.h"
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/storage/KeyValueStore.h"
#include "play/SceneDump.h"

using namespace engine;

namespace {

// Launches the game through the fixture's driver and checks what a launch leaves in the shared
// singletons: the Director, the layers, the sound manager and the store. The flag given to
// options() says whether consent was given. start() begins on a new store, while restart()
// launches again on the same one, so tests of remembered values use restart(). The scene numbers
// met here are 0 before any scene is entered, 1 for the logo and 2 for home. Delayed effects
// appear only after advance() has moved the game on far enough.
class StartupTest : public DriverFixture {};

Scene* running() { return Director::getInstance()->getRunningScene(); }

TEST_F(StartupTest, TheRunningSceneHoldsTheLayersThenTheBannerSprites) {
    ASSERT_TRUE(driver.start(options(true)));
    Scene* scene = running();
    ASSERT_NE(scene, nullptr);
    const std::vector<Node*> expected = {TikoBgLayer::getInstance(), TikoMainLayer::getInstance(),
                                         TikoButtonLayer::getInstance(), TikoUiLayer::getInstance(),
                                         TikoEffectLayer::getInstance()};
    const auto& children = scene->getChildren();
    // Five layers and two banner sprites. This must hold before children[5] and children[6] are
    // read.
    ASSERT_EQ(children.size(), 7u);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(children[i], expected[i]) << i;
    EXPECT_EQ(children[5]->getName(), "banner_bg");
    EXPECT_EQ(children[6]->getName(), "__ads");
    // Equal z orders mean that the order in the child list is all that ranks these nodes, so
    // adding one at another place changes the stacking.
    for (Node* child : children) EXPECT_EQ(child->getLocalZOrder(), 0);
}

TEST_F(StartupTest, TheBannerSpritesWaitHiddenOverTheBannerArea) {
    ASSERT_TRUE(driver.start(options(true)));
    const float height = TikoSDKManager::getBannerHeight();
    Node* backdrop = running()->getChildByName("banner_bg");
    Node* ads = running()->getChildByName("__ads");
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(backdrop->isVisible());
    EXPECT_FALSE(ads->isVisible());
    const float band = TikoSDKManager::kBannerBand;  // above the host's banner: the page's background shows there
    // The scale is the wanted size divided by the picture's 10 pixels: 768 * 0.1 = 76.8, and 76.8
    // * 10 gives back the full width of 768.
    EXPECT_FLOAT_EQ(backdrop->getScaleX(), 768.f * 0.1f);
    EXPECT_FLOAT_EQ(backdrop->getScaleY(), (height - band) * 0.1f);
    EXPECT_EQ(backdrop->getPosition(), Vec2(384.f, 0.f));
    // Anchored at the middle of its bottom edge and placed at x 384, half of 768, the backdrop
    // reaches from one side to the other and grows upward from y 0.
    EXPECT_EQ(backdrop->getAnchorPoint(), Vec2(0.5f, 0.f));
    EXPECT_EQ(ads->getPosition(), Vec2(384.f, height));
    // Anchored by its top edge at the full banner height, so the tag hangs down from there; the
    // box check below makes sure it ends within the band.
    EXPECT_EQ(ads->getAnchorPoint(), Vec2(0.5f, 1.f));
    // The backdrop picture is 10 x 10, so it covers exactly the host's banner;
    // the ad tag hangs in the band above it, never over the banner.
    const Rect box = NodePath::windowBox(backdrop);
    EXPECT_NEAR(box.size.width, 768.f, 0.01f);
    EXPECT_NEAR(box.size.height, height - band, 0.01f);
    const Rect tag = NodePath::windowBox(ads);
    EXPECT_GE(tag.getMinY(), height - band - 0.01f);
    EXPECT_LE(tag.getMaxY(), height + 0.01f);
}

TEST_F(StartupTest, SearchPathsAreCommonSoundParticle) {
    ASSERT_TRUE(driver.start(options(true)));
    // The host reports English (2), whose pictures with words stand in front.
    const std::vector<std::string> expected = {"lang/en", "common", "sound", "particle"};
    EXPECT_EQ(FileUtils::getInstance().getSearchPaths(), expected);
    // A launch that added to the old list instead of replacing it would leave eight entries here
    // and fail the comparison.
    ASSERT_TRUE(driver.restart());
    EXPECT_EQ(FileUtils::getInstance().getSearchPaths(), expected) << "a new launch starts from its own paths";
    EXPECT_TRUE(FileUtils::getInstance().isFileExist("hei.png"));  // found through "common"
}

TEST_F(StartupTest, WithConsentTheLogoIsEnteredAtOnceWithoutCover) {
    ASSERT_TRUE(driver.start(options(true)));
    // Read straight after start(), with no advance() in between, so the logo must already be
    // entered by then.
    EXPECT_EQ(driver.scene(), 1);
    // A loading cover is known by its z order among the effect layer's children, so no child may
    // have that value.
    for (Node* child : TikoEffectLayer::getInstance()->getChildren())
        EXPECT_NE(child->getLocalZOrder(), TikoScreenManager::kLoadingZ) << "a loading cover is up";
    EXPECT_EQ(AudioEngine::getInstance().getCurrentMusicFile(), "") << "the logo page plays no music";
}

TEST_F(StartupTest, WithoutConsentNoSceneIsEntered) {
    ASSERT_TRUE(driver.start(options(false)));
    EXPECT_EQ(driver.scene(), 0);
    // Two more seconds show that the scene is not just late: without consent the game stays at 0.
    driver.advance(2.f);
    EXPECT_EQ(driver.scene(), 0);
    EXPECT_EQ(AudioEngine::getInstance().getCurrentMusicFile(), "")
        << "music starts with the first page after the logo";
    Node* page = TikoMainLayer::getInstance()->getUINode();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(SceneDump::className(page), "YinSiView");
}

// The engine names no files of its own: the game hands in the store's name
// and the mark in its header, and they must stay what players' stores carry.
TEST_F(StartupTest, TheStoreIsTheGamesOwnFile) {
    ASSERT_TRUE(driver.start(options(true)));
    const std::string path = KeyValueStore::getInstance().getPath();
    // "/salon.db" has nine characters. On a shorter path the unsigned subtraction below would wrap
    // round and substr would throw.
    ASSERT_GE(path.size(), 9u);
    EXPECT_EQ(path.substr(path.size() - 9), "/salon.db");
    EXPECT_TRUE(KeyValueStore::getInstance().isPersistent());
    sqlite3* db = nullptr;
    // Opens a second, read-only connection to the file, so the mark is read from the database
    // itself and not through KeyValueStore.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 0x53414C4E);  // "SALN"
    // The statement has to be finalized first, because sqlite3_close refuses to close a connection
    // that still has one open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(StartupTest, TheStoredProgressIsReadBeforeTheFirstPage) {
    ASSERT_TRUE(driver.start(options(true)));
    // Written straight to the store, past the sound manager, so the manager can answer false after
    // the restart only if the launch read the stored value.
    KeyValueStore::getInstance().setBool("sound_flag", false);
    ASSERT_TRUE(driver.restart());
    EXPECT_FALSE(TikoSoundManager::getInstance()->getSoundFlag());
    EXPECT_EQ(driver.scene(), 1);  // consent is remembered across the restart
}

TEST_F(StartupTest, TheHostIsAskedForTheLanguageBeforeTheBannerHeight) {
    ASSERT_TRUE(driver.start(options(false)));
    // The whole list is compared, so an extra, missing or reordered host call fails the test. The
    // banner height is asked for twice at each launch.
    const std::vector<std::string> firstLaunch = {"getLanguage", "getBannerHeight", "getBannerHeight"};
    EXPECT_EQ(driver.hostCalls(), firstLaunch);
    // The fallback is 0, so a 2 shows that the host's answer was really stored. That stored value
    // is what makes the second launch skip the question.
    EXPECT_EQ(KeyValueStore::getInstance().getInt("language", 0), 2);  // the scripted host's answer
    ASSERT_TRUE(driver.restart());
    // The recorded calls start again with each launch; otherwise the first launch's three would
    // still stand in front of these two.
    const std::vector<std::string> secondLaunch = {"getBannerHeight", "getBannerHeight"};
    EXPECT_EQ(driver.hostCalls(), secondLaunch) << "a stored language is not asked for again";
}

TEST_F(StartupTest, TheBackgroundStopsFramesAndTheForegroundResumes) {
    ASSERT_TRUE(driver.start(options(true)));
    const double before = Director::getInstance()->getTotalTime();
    TikoApp::enterBackground();
    driver.advance(1.f);
    // An exact comparison is right here, because in the background no frame may add to the total.
    EXPECT_DOUBLE_EQ(Director::getInstance()->getTotalTime(), before);
    Node* page = TikoMainLayer::getInstance()->getUINode();
    TikoApp::enterForeground();
    driver.advance(1.f);
    // The second spent in the background is not made up later: the total grows by 1, not 2. The
    // small tolerance allows for rounding when many frame times are summed.
    EXPECT_NEAR(Director::getInstance()->getTotalTime(), before + 1.0, 1e-6);
    // Consent was given: coming back changes nothing on screen.
    EXPECT_EQ(TikoMainLayer::getInstance()->getUINode(), page);
    EXPECT_EQ(driver.scene(), 1);
}

TEST_F(StartupTest, WithoutConsentTheForegroundBringsAFreshConsentPage) {
    ASSERT_TRUE(driver.start(options(false)));
    Node* first = TikoMainLayer::getInstance()->getUINode();
    ASSERT_NE(first, nullptr);
    TikoApp::enterBackground();
    TikoApp::enterForeground();
    Node* second = TikoMainLayer::getInstance()->getUINode();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getParent(), TikoMainLayer::getInstance());
    // Checked before driver.step(), since the test holds the old page only by a plain pointer and
    // does not keep it alive for later frames.
    EXPECT_EQ(first->getParent(), nullptr);
    driver.step();
    // Counts by class name among all children, so a replaced page that was still attached would
    // give 2.
    int pages = 0;
    for (Node* child : TikoMainLayer::getInstance()->getChildren())
        if (SceneDump::className(child) == "YinSiView") ++pages;
    EXPECT_EQ(pages, 1);
}

TEST_F(StartupTest, SplashCloseEntersHomeHalfASecondLaterBehindTheCover) {
    ASSERT_TRUE(driver.start(options(true)));
    driver.hostEvent(HostCallback::SplashClose);
    // The switch is due 0.5 s after delivery. At 0.4 s the logo must still be there; the next 0.15
    // s bring the total to 0.55 s, just past the mark.
    driver.advance(0.4f);  // delivered at the start of the first of these frames
    EXPECT_EQ(driver.scene(), 1);
    driver.advance(0.15f);
    EXPECT_EQ(driver.scene(), 2);
    bool cover = false;
    for (Node* child : TikoEffectLayer::getInstance()->getChildren())
        cover = cover || child->getLocalZOrder() == TikoScreenManager::kLoadingZ;
    EXPECT_TRUE(cover);
    // Brings the time since the event to about 3.15 s, by which the cover must be gone and the
    // home music chosen.
    driver.advance(2.6f);
    // Where the audio engine cannot start, the tune is not checked; the cover is checked in either
    // case.
    if (AudioEngine::getInstance().init()) {
        const std::string tune = AudioEngine::getInstance().getCurrentMusicFile();
        EXPECT_TRUE(tune == "sound/bg1.mp3" || tune == "sound/bg2.mp3") << tune;
    }
    for (Node* child : TikoEffectLayer::getInstance()->getChildren())
        EXPECT_NE(child->getLocalZOrder(), TikoScreenManager::kLoadingZ) << "the cover is still up";
}

TEST_F(StartupTest, SplashCloseOutsideTheLogoDoesNothing) {
    ASSERT_TRUE(driver.start(options(true)));
    // Leaves the logo first, so the event arrives when home is already the scene.
    TikoScreenManager::getInstance()->changeScene(SCENE_HOME, false);
    driver.hostEvent(HostCallback::SplashClose);
    // Far longer than the half second after which a splash close on the logo would act.
    driver.advance(3.f);
    EXPECT_EQ(driver.scene(), 2);
}

TEST_F(StartupTest, TheDriverStartsFresh) {
    ASSERT_TRUE(driver.start(options(true)));
    KeyValueStore::getInstance().setBool("has_pingfen", true);
    const std::string firstStore = driver.getDataDir();
    // Unlike restart(), a second start() carries nothing over: the flag set above and the first
    // launch's consent must both be gone, which is why the scene is 0 again.
    ASSERT_TRUE(driver.start(options(false)));  // a new temporary store
    EXPECT_NE(driver.getDataDir(), firstStore);
    EXPECT_FALSE(KeyValueStore::getInstance().getBool("has_pingfen", false));
    EXPECT_EQ(driver.scene(), 0);
}

}  // namespace
