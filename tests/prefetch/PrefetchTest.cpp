// The texture cache's prefetch: pictures decoded once on the workers, landing
// on the main thread at the start of a frame, held through purges until the
// prefetch ends, and dropped safely when it is cancelled half way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "ScratchDir.h"
#include "Waiting.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Texture2D.h"

using engine::Director;
using engine::TextureCache;

namespace {

constexpr int kPictures = 6;

class PrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        cache().removeAllTextures();
        cache().resetStats();
        ASSERT_FALSE(dir.empty());
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().addSearchPath(dir);
        // Pictures large enough that decoding takes a while; each its own colour.
        for (int i = 0; i < kPictures; ++i) {
            engine::Image image(384, 512, engine::Color4B(uint8_t(40 * i), 100, 200, 255));
            for (int y = 0; y < 512; y += 3) image.setPixel(y % 384, y, engine::Color4B(255, 0, 0, 255));
            ASSERT_TRUE(image.saveToPNG(dir + "/" + name(i)));
        }
        logLines.listen();
    }

    void TearDown() override {
        Director::getInstance()->reset();
        cache().removeAllTextures();
        engine::setLogSink(nullptr);
        engine::FileUtils::getInstance().reset();
    }

    static TextureCache& cache() { return TextureCache::getInstance(); }
    static std::string name(int i) { return "pic" + std::to_string(i) + ".png"; }
    static std::vector<std::string> allNames() {
        std::vector<std::string> names;
        for (int i = 0; i < kPictures; ++i) names.push_back(name(i));
        return names;
    }
    // Steps frames until the prefetch is done; false after a generous 20 s of wall clock.
    static bool stepUntilDone(TextureCache::PrefetchId id) {
        return testsupport::stepFramesUntil([id] { return cache().isPrefetchDone(id); }, 20.0);
    }
    static void drain() { engine::AutoreleasePool::getInstance().drain(); }

    testsupport::ScratchDir scratch{"salon-prefetch"};
    const std::string dir = scratch.path();
    testsupport::LogCapture logLines;
};

TEST_F(PrefetchTest, DecodesEachPictureOnceAndSkipsMissingOnes) {
    std::vector<std::string> names = allNames();
    names.push_back(name(0));          // twice in one list
    names.push_back("no_such_picture.png");
    int doneCalls = 0;
    const auto first = cache().prefetch(names, [&] { ++doneCalls; });
    int secondDone = 0;
    const auto second = cache().prefetch({name(1), name(2)}, [&] { ++secondDone; });  // in flight already
    ASSERT_TRUE(stepUntilDone(first));
    ASSERT_TRUE(stepUntilDone(second));
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(cache().getStats().prefetchDecodes, static_cast<unsigned long>(kPictures));
    EXPECT_EQ(cache().getTextureCount(), static_cast<size_t>(kPictures));

    EXPECT_EQ(logLines.count("no_such_picture.png"), 1u);

    // The build then finds every picture, with the pixels of its file.
    for (int i = 0; i < kPictures; ++i) {
        SCOPED_TRACE(name(i));
        engine::Texture2D* texture = cache().addImage(name(i));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 384);
        EXPECT_EQ(texture->getImage().getPixel(1, 0).r, uint8_t(40 * i));
    }
    EXPECT_EQ(cache().getStats().misses, 0u);
    EXPECT_EQ(cache().getStats().hits, static_cast<unsigned long>(kPictures));

    // Asking again for cached pictures decodes nothing more.
    int thirdDone = 0;
    const auto third = cache().prefetch(allNames(), [&] { ++thirdDone; });
    EXPECT_EQ(thirdDone, 0);  // never inside the call
    ASSERT_TRUE(stepUntilDone(third));
    EXPECT_EQ(thirdDone, 1);
    EXPECT_EQ(cache().getStats().prefetchDecodes, static_cast<unsigned long>(kPictures));
    for (auto id : {first, second, third}) cache().endPrefetch(id);
}

TEST_F(PrefetchTest, TexturesLandOnTheMainThreadAtTheStartOfAFrame) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id doneThread;
    const auto id = cache().prefetch(allNames(), [&] { doneThread = std::this_thread::get_id(); });
    // However long the workers take, nothing lands until the main thread steps a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(cache().getTextureCount(), 0u);
    EXPECT_EQ(cache().getTextureForKey(name(0)), nullptr);
    ASSERT_TRUE(stepUntilDone(id));
    EXPECT_EQ(doneThread, mainThread);
    EXPECT_EQ(cache().getTextureCount(), static_cast<size_t>(kPictures));
    cache().endPrefetch(id);
}

TEST_F(PrefetchTest, PurgesKeepPrefetchedPicturesUntilThePrefetchEnds) {
    const auto id = cache().prefetch(allNames());
    ASSERT_TRUE(stepUntilDone(id));
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache().getTextureCount(), static_cast<size_t>(kPictures));

    engine::Texture2D* used = cache().addImage(name(0));  // a page takes one
    ASSERT_NE(used, nullptr);
    used->retain();
    cache().endPrefetch(id);
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache().getTextureCount(), 1u);
    EXPECT_EQ(cache().getTextureForKey(name(0)), used);
    used->release();
}

// What the workers brought in is offered to the renderers once each, in the
// order it landed; a picture purged meanwhile is not offered.
TEST_F(PrefetchTest, LandedPicturesAreOfferedForUploadOnce) {
    const auto id = cache().prefetch(allNames());
    EXPECT_TRUE(cache().hasPicturesInFlight());
    ASSERT_TRUE(stepUntilDone(id));
    EXPECT_FALSE(cache().hasPicturesInFlight());
    std::vector<engine::Texture2D*> offered;
    while (engine::Texture2D* t = cache().nextToUpload()) offered.push_back(t);
    ASSERT_EQ(offered.size(), static_cast<size_t>(kPictures));
    for (int i = 0; i < kPictures; ++i)
        EXPECT_EQ(std::count(offered.begin(), offered.end(), cache().getTextureForKey(name(i))), 1) << name(i);
    cache().endPrefetch(id);

    const auto again = cache().prefetch({name(0)});
    ASSERT_TRUE(stepUntilDone(again));
    EXPECT_EQ(cache().nextToUpload(), nullptr) << "already cached: nothing new to upload";
    cache().endPrefetch(again);

    cache().removeAllTextures();
    const auto third = cache().prefetch(allNames());
    ASSERT_TRUE(stepUntilDone(third));
    cache().endPrefetch(third);
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache().nextToUpload(), nullptr) << "purged before any renderer took them";
}

// A frame uploads prefetched pictures ahead of their first draw, a few at a time.
TEST_F(PrefetchTest, FramesUploadPrefetchedPicturesBeforeTheyAreDrawn) {
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::createHeadless(64, 64);
    if (!renderer) GTEST_SKIP() << "no headless renderer here";
    const auto id = cache().prefetch(allNames());
    ASSERT_TRUE(stepUntilDone(id));
    auto uploaded = [] {
        int n = 0;
        for (int i = 0; i < kPictures; ++i) n += cache().getTextureForKey(name(i))->getDeviceTexture() != nullptr;
        return n;
    };
    EXPECT_EQ(uploaded(), 0);
    renderer->renderFrame(nullptr);
    EXPECT_GE(uploaded(), 1);
    for (int frame = 0; frame < kPictures && uploaded() < kPictures; ++frame) renderer->renderFrame(nullptr);
    EXPECT_EQ(uploaded(), kPictures);
    cache().endPrefetch(id);
    renderer.reset();
}

TEST_F(PrefetchTest, ABuildThatCannotWaitTakesPicturesStillInFlight) {
    int doneCalls = 0;
    const auto id = cache().prefetch(allNames(), [&] { ++doneCalls; });
    for (int i = 0; i < kPictures; ++i) EXPECT_NE(cache().addImage(name(i)), nullptr) << name(i);
    const TextureCache::Stats& stats = cache().getStats();
    // Each picture was decoded exactly once, by a worker or on the spot.
    EXPECT_EQ(stats.misses + stats.prefetchDecodes, static_cast<unsigned long>(kPictures));
    EXPECT_EQ(doneCalls, 0);  // not inside the build
    ASSERT_TRUE(stepUntilDone(id));
    EXPECT_EQ(doneCalls, 1);
    for (int f = 0; f < 10; ++f) Director::getInstance()->stepFrame();  // late deliveries change nothing
    EXPECT_EQ(cache().getTextureCount(), static_cast<size_t>(kPictures));
    EXPECT_EQ(doneCalls, 1);
    cache().endPrefetch(id);
}

// A build asking for a broken picture the workers were given: taken before a
// worker starts it or after one has failed, it is decoded once and logged once.
TEST_F(PrefetchTest, ABrokenPictureInFlightIsDecodedAndLoggedOnce) {
    const std::string broken = "broken.png";
    std::filesystem::copy_file(dir + "/" + name(0), dir + "/" + broken);
    std::filesystem::resize_file(dir + "/" + broken, 60);  // cut short inside its first chunk
    for (int delayMs : {0, 50}) {
        SCOPED_TRACE(delayMs);
        cache().removeAllTextures();
        logLines.clear();
        int doneCalls = 0;
        const auto id = cache().prefetch({broken}, [&] { ++doneCalls; });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        EXPECT_EQ(cache().addImage(broken), nullptr);
        ASSERT_TRUE(stepUntilDone(id));
        EXPECT_EQ(doneCalls, 1);
        int decoderLines = 0, cacheLines = 0;
        for (const std::string& line : logLines.lines()) {
            if (line.find(broken) == std::string::npos) continue;
            if (line.rfind("Image:", 0) == 0) ++decoderLines;
            if (line.rfind("TextureCache: cannot decode", 0) == 0) ++cacheLines;
        }
        EXPECT_EQ(decoderLines, 1);
        EXPECT_EQ(cacheLines, 1);
        cache().endPrefetch(id);
    }
}

// A broken picture that pages keep asking for is decoded and logged once, not
// on every use, whether asked by a build or by a prefetch, until the next
// purge, which gives the file another chance.
TEST_F(PrefetchTest, ABrokenPictureIsTriedOnceUntilThePurge) {
    const std::string broken = "broken.png";
    std::filesystem::copy_file(dir + "/" + name(0), dir + "/" + broken);
    std::filesystem::resize_file(dir + "/" + broken, 60);
    const auto linesAbout = [&] {
        int n = 0;
        for (const std::string& line : logLines.lines()) n += line.find(broken) != std::string::npos;
        return n;
    };
    EXPECT_EQ(cache().addImage(broken), nullptr);
    const int firstTime = linesAbout();
    EXPECT_GE(firstTime, 1);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(cache().addImage(broken), nullptr);
    int doneCalls = 0;
    const auto id = cache().prefetch({broken, name(1)}, [&] { ++doneCalls; });
    ASSERT_TRUE(stepUntilDone(id));
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(linesAbout(), firstTime);
    cache().endPrefetch(id);

    cache().removeUnusedTextures();
    EXPECT_EQ(cache().addImage(broken), nullptr);
    EXPECT_EQ(linesAbout(), 2 * firstTime);
}

// Every way of dropping a prefetch half way: its done never runs, nothing it
// decoded is held any more, and a later prefetch works.
TEST_F(PrefetchTest, CancellingHalfWayIsSafe) {
    const std::vector<std::pair<const char*, std::function<void(TextureCache::PrefetchId)>>> cases = {
        {"endPrefetch", [](TextureCache::PrefetchId id) { cache().endPrefetch(id); }},
        {"director reset", [](TextureCache::PrefetchId) { Director::getInstance()->reset(); }},
        {"removeAllTextures", [](TextureCache::PrefetchId) { cache().removeAllTextures(); }},
        {"stopPrefetching", [](TextureCache::PrefetchId) { cache().stopPrefetching(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        cache().removeAllTextures();
        for (int delayMs : {0, 5, 30}) {
            int doneCalls = 0;
            const auto id = cache().prefetch(allNames(), [&] { ++doneCalls; });
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            if (delayMs > 10) Director::getInstance()->stepFrame();  // some may have landed, or all
            const int doneBefore = doneCalls;
            c.second(id);
            for (int f = 0; f < 5; ++f) Director::getInstance()->stepFrame();
            cache().stopPrefetching();  // wait for the workers, then deliver anything left
            cache().deliverPrefetched();
            Director::getInstance()->stepFrame();
            EXPECT_EQ(doneCalls, doneBefore);
            cache().removeUnusedTextures();
            EXPECT_EQ(cache().getTextureCount(), 0u) << "held after cancelling, delay " << delayMs;
        }
        int doneCalls = 0;
        const auto again = cache().prefetch(allNames(), [&] { ++doneCalls; });
        ASSERT_TRUE(stepUntilDone(again));
        EXPECT_EQ(doneCalls, 1);
        EXPECT_EQ(cache().getTextureCount(), static_cast<size_t>(kPictures));
        cache().endPrefetch(again);
    }
}

TEST_F(PrefetchTest, ADoneCallbackMayStartTheNextPrefetch) {
    int secondDone = 0;
    TextureCache::PrefetchId second = 0;
    const auto first = cache().prefetch({name(0)}, [&] {
        second = cache().prefetch({name(1), name(0)}, [&] { ++secondDone; });
    });
    ASSERT_TRUE(stepUntilDone(first));
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(stepUntilDone(second));
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(cache().getStats().prefetchDecodes, 2u);
    cache().endPrefetch(first);
    cache().endPrefetch(second);
}

}  // namespace
