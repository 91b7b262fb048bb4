// Pictures from outside: picture bombs (a JPEG of a thousand scans, a PNG of
// big text chunks, image data far past what the size needs) are refused
// quickly, before any decoding; big pictures are scaled down to fit; and the
// texture cache decodes downloads on its workers, never inside the call,
// counting the bytes they cost.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "LogCapture.h"
#include "PictureBombs.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Texture2D.h"

using namespace engine;
using namespace testsupport;

namespace {

constexpr double kBoundSeconds = 2.0;  // the bombs cost 5 to 20 s each when decoded

struct Picture {
    const char* name;
    std::function<std::string()> bytes;
    const char* refusal;  // part of the reason; null when it decodes
    int width;            // once decoded with fitSide 256
    int height;
};
void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

const Picture kPictures[] = {
    {"jpegOf1000Scans", [] { return jpegWithScans(1000); }, "JPEG of more than 32 scans", 0, 0},
    {"pngWith200BigTextChunks", [] { return pngWithTextChunks(200, 1 << 20); }, "PNG text chunks of", 0, 0},
    {"onePixelPngWith64MBOfImageData", [] { return pngInflatingTo(1, 1, 64u << 20); }, "image data far larger", 0, 0},
    {"smallPngWhoseImageDataInflatesTo8MB", [] { return pngInflatingTo(64, 64, 8u << 20); }, "image data far larger",
     0, 0},
    {"pngWithASmallTextChunk", [] { return pngWithTextChunks(1, 200); }, nullptr, 64, 64},
    {"png1024", [] { return pngFile(1024, 1024); }, nullptr, 256, 256},
    {"pngWideAndLow", [] { return pngFile(1000, 10); }, nullptr, 256, 2},
};

class PictureBombTest : public ::testing::TestWithParam<Picture> {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override {
        Director::getInstance()->reset();
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::getInstance().drain();
    }
    static Image::Limits limits() {
        Image::Limits l;
        l.maxSide = 1024;
        l.fitSide = 256;
        return l;
    }
    LogCapture logs_;
};

TEST_P(PictureBombTest, IsRefusedQuicklyOrDecodedToFit) {
    const Picture& p = GetParam();
    const std::string bytes = p.bytes();
    ASSERT_LT(bytes.size(), 2u << 20) << "fits in a download";
    Image image;
    std::string why;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = image.loadUntrusted(bytes.data(), bytes.size(), limits(), &why);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, kBoundSeconds);
    if (p.refusal) {
        EXPECT_FALSE(ok);
        EXPECT_NE(why.find(p.refusal), std::string::npos) << why;
        EXPECT_TRUE(image.empty());
    } else {
        ASSERT_TRUE(ok) << why;
        EXPECT_EQ(image.getWidth(), p.width);
        EXPECT_EQ(image.getHeight(), p.height);
        const Color4B c = image.getPixel(p.width / 2, p.height / 2);  // the colour is kept
        EXPECT_EQ(c.r, 0xd0);
        EXPECT_EQ(c.g, 0x60);
        EXPECT_EQ(c.b, 0x20);
        EXPECT_EQ(c.a, 0xff);
    }
}

// Through the cache, as a download: decoded on a worker, the result at the start of a later frame.
TEST_P(PictureBombTest, DecodesOffTheCallerAsADownload) {
    const Picture& p = GetParam();
    const std::string bytes = p.bytes();
    TextureCache& cache = TextureCache::getInstance();
    cache.resetPeakDownloadedBytes();
    bool landed = false;
    Texture2D* got = nullptr;
    std::string why;
    cache.decodeDownloaded(std::vector<unsigned char>(bytes.begin(), bytes.end()), "download/one", limits(),
                           [&](Texture2D* texture, const std::string& reason) {
                               landed = true;
                               got = texture;
                               why = reason;
                           });
    EXPECT_FALSE(landed) << "never inside the call";
    EXPECT_EQ(cache.getDownloadsUnderWay(), 1u);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kBoundSeconds * 2);
    while (!landed && std::chrono::steady_clock::now() < end) Director::getInstance()->stepFrame();
    ASSERT_TRUE(landed);
    EXPECT_EQ(cache.getDownloadsUnderWay(), 0u);
    if (p.refusal) {
        EXPECT_EQ(got, nullptr);
        EXPECT_NE(why.find(p.refusal), std::string::npos) << why;
        EXPECT_EQ(cache.getDownloadedBytes(), 0u);
    } else {
        ASSERT_NE(got, nullptr) << why;
        EXPECT_EQ(cache.getTextureForKey("download/one"), got);
        EXPECT_EQ(got->getPixelsWide(), p.width);
        EXPECT_EQ(cache.getDownloadedBytes(), size_t(p.width) * p.height * 4);
        cache.removeUnusedTextures();
        EXPECT_EQ(cache.getDownloadedBytes(), 0u) << "a purged download is no longer counted";
    }
    // While it decoded, the picture counted at its full size.
    EXPECT_LE(cache.getPeakDownloadedBytes(), size_t(1024) * 1024 * 4 + size_t(p.width) * p.height * 4);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureBombTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

// Two decoders at most: of many downloads posted at once, no more than two
// cost their full size together.
TEST(DownloadDecodersTest, AtMostTwoPicturesDecodeAtOnce) {
    Director::getInstance()->reset();
    TextureCache& cache = TextureCache::getInstance();
    cache.removeAllTextures();
    cache.resetPeakDownloadedBytes();
    const std::string big = pngFile(1024, 1024);
    Image::Limits limits;
    limits.fitSide = 16;
    int landed = 0;
    for (int i = 0; i < 8; ++i)
        cache.decodeDownloaded(std::vector<unsigned char>(big.begin(), big.end()), "download/" + std::to_string(i),
                               limits, [&](Texture2D* texture, const std::string&) { landed += texture ? 1 : 0; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (landed < 8 && std::chrono::steady_clock::now() < end) Director::getInstance()->stepFrame();
    EXPECT_EQ(landed, 8);
    const size_t full = size_t(1024) * 1024 * 4;
    EXPECT_GE(cache.getPeakDownloadedBytes(), full);  // a decode under way counts at full size
    EXPECT_LE(cache.getPeakDownloadedBytes(), 2 * full + 8 * 16 * 16 * 4);
    Director::getInstance()->reset();
    cache.removeAllTextures();
}

}  // namespace
