// The loading cover decodes the next page's pictures between its purge and
// the build, so the build decodes nothing itself. Wall-clock time between
// frames is what the workers get in play (0.3 s); here the test waits for
// them at the same point instead.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "GameFixture.h"
#include "Waiting.h"
#include "core/LoadingView.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "engine/render/TextureCache.h"
#include "stages/salon/MakeHairLevelView.h"
#include "state/TikoData.h"

using engine::TextureCache;

namespace {

constexpr float kBeforeBuild = 0.85f;  // purge and prefetch at 0.6 s, build at 0.9 s
constexpr float kAfterBuild = 0.1f;

class CoverPrefetchTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        useAssetTree();
        director()->setWinSize(engine::Size(768, 1024));
        buildRunningScene();
        cache().removeAllTextures();
    }
    void TearDown() override {
        GameFixture::TearDown();
        cache().removeAllTextures();
    }
    static TextureCache& cache() { return TextureCache::getInstance(); }
    static TikoScreenManager* screen() { return TikoScreenManager::getInstance(); }
    // What 0.3 s of play gives the workers: the pictures land before the build.
    static bool waitForPrefetch() {
        return testsupport::waitUntil([] { return screen()->isPagePrefetched(); }, 30.0,
                                      [] { cache().deliverPrefetched(); });
    }
    // A cover change to scene; the counters are read from just before its build.
    void coverChange(CURRENTSCENE scene) {
        screen()->changeScene(scene, true);
        advance(kBeforeBuild);
        ASSERT_TRUE(waitForPrefetch());
        cache().resetStats();
        advance(kAfterBuild);
        ASSERT_EQ(screen()->getCurrentScene(), scene);
        ASSERT_FALSE(TikoMainLayer::getInstance()->getChildren().empty()) << "no page built";
    }
};

const CURRENTSCENE kPages[] = {SCENE_LOGO, SCENE_HOME, SCENE_SELECTROLE, SCENE_MAP};

TEST_F(CoverPrefetchTest, TheBuildFindsEveryPictureOfThePageCached) {
    for (CURRENTSCENE from : {SCENE_NONE, SCENE_MAP}) {
        for (CURRENTSCENE scene : kPages) {
            SCOPED_TRACE(testing::Message() << "from " << from << " to page " << scene);
            if (from != SCENE_NONE) {
                screen()->changeScene(from, false);
                advance(0.5f);
            }
            ASSERT_NO_FATAL_FAILURE(coverChange(scene));
            const TextureCache::Stats& stats = cache().getStats();
            EXPECT_EQ(stats.misses, 0u);
            EXPECT_EQ(stats.waits, 0u);
            EXPECT_GT(stats.hits, 0u);
            advance(1.5f);  // the page's own later steps: idle animations, stars
            EXPECT_EQ(cache().getStats().misses, 0u) << "a picture loaded after the build is not in the page's list";
        }
    }
}

// The show page's girl follows the look the salon left, and its sparkle comes
// at once: all of that is in the list taken when the change starts.
TEST_F(CoverPrefetchTest, TheShowPageFindsTheStyledGirlAndItsSparklesCached) {
    TikoData* data = TikoData::getInstance();
    data->setSelectRole(3);
    data->setDressLianYiQun(2);
    data->setDressTouShi(1);
    data->setDressXiangLian(2);
    data->setDressErHuan(2);
    data->setToufaPart(1, {CHANGDU_DUAN, YANGSHI_DA, YANSE_GOLDEN});
    data->setToufaPart(5, {CHANGDU_ZHONG, YANGSHI_XIAO, YANSE_CHESTNUT});
    screen()->changeScene(SCENE_MAP, false);
    advance(0.5f);
    ASSERT_NO_FATAL_FAILURE(coverChange(SCENE_SHOW));
    EXPECT_EQ(cache().getStats().misses, 0u);
    EXPECT_EQ(cache().getStats().waits, 0u);
    advance(1.f);  // the first sparkles, up to the promotion strip
    EXPECT_EQ(cache().getStats().misses, 0u);
}

TEST_F(CoverPrefetchTest, WithoutPrefetchOrWithoutTheCoverTheBuildDecodesItself) {
    for (CURRENTSCENE scene : kPages) {
        SCOPED_TRACE(testing::Message() << "page " << scene);
        screen()->setPrefetchEnabled(false);
        ASSERT_NO_FATAL_FAILURE(coverChange(scene));
        EXPECT_GT(cache().getStats().misses, 0u);
        EXPECT_EQ(cache().getStats().prefetchDecodes, 0u);
        screen()->setPrefetchEnabled(true);

        cache().removeAllTextures();
        cache().resetStats();
        screen()->changeScene(scene, false);
        EXPECT_GT(cache().getStats().misses, 0u);
        advance(0.5f);
        EXPECT_LE(cache().getStats().prefetchDecodes, LoadingView::pictures().size()) << "the cover's card only";
    }
}

// The card's own pictures are decoded ahead a moment after the first page
// change, which has no cover at launch, so the first cover decodes nothing itself.
TEST_F(CoverPrefetchTest, TheFirstCoverFindsItsCardCached) {
    screen()->changeScene(SCENE_LOGO, false);
    advance(0.5f);  // a moment after the launch's page
    ASSERT_TRUE(testsupport::waitUntil([] { return !cache().hasPicturesInFlight(); }, 30.0,
                                       [] { cache().deliverPrefetched(); }));
    advance(0.5f);
    cache().resetStats();
    screen()->changeScene(SCENE_HOME, true);
    advance(0.1f);
    EXPECT_EQ(cache().getStats().misses, 0u);
    EXPECT_EQ(cache().getStats().waits, 0u);
    EXPECT_GE(cache().getStats().hits, LoadingView::pictures().size());
}

// The level list opens on a tap over the salon, with no cover of its own: the
// salon's cover has already brought in its cards and every target picture.
TEST_F(CoverPrefetchTest, TheLevelListOverTheSalonDecodesNothing) {
    ASSERT_NO_FATAL_FAILURE(coverChange(SCENE_MAKEHAIR));
    advance(1.f);
    cache().resetStats();
    MakeHairLevelView* list = MakeHairLevelView::create();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(cache().getStats().misses, 0u);
    EXPECT_GE(cache().getStats().hits, 12u);  // a target picture for each level at least
}

TEST_F(CoverPrefetchTest, AChangeUnderTheCoverDropsTheFirstPrefetch) {
    screen()->changeScene(SCENE_HOME, true);
    advance(0.65f);  // the home page's pictures are on their way
    EXPECT_FALSE(TikoSceneTable::getPagePictures(SCENE_HOME).empty());
    ASSERT_NO_FATAL_FAILURE(coverChange(SCENE_MAP));
    EXPECT_EQ(cache().getStats().misses, 0u);
    advance(1.f);
    cache().stopPrefetching();
    cache().deliverPrefetched();
    director()->purgeCachedData();
    // Only what the map shows is left: nothing of the home page is held.
    for (const std::string& picture : TikoSceneTable::getPagePictures(SCENE_HOME)) {
        bool onMap = false;
        for (const std::string& mine : TikoSceneTable::getPagePictures(SCENE_MAP)) onMap = onMap || mine == picture;
        if (!onMap) {
            EXPECT_EQ(cache().getTextureForKey(picture), nullptr) << picture;
        }
    }
}

TEST_F(CoverPrefetchTest, AResetDuringTheCoverIsSafe) {
    for (float at : {0.61f, 0.7f, 0.95f}) {
        SCOPED_TRACE(at);
        screen()->changeScene(SCENE_SELECTROLE, true);
        advance(at);
        restart();
        buildRunningScene();
        advance(0.5f);
        EXPECT_TRUE(screen()->isPagePrefetched());
    }
}

}  // namespace
