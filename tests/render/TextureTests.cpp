// Pictures without a GPU: decoding, saving, the texture cache and its purge,
// missing files, textures that outlive the renderer that drew them, and the
// live counts of textures, render targets and GPU copies.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "RenderFixture.h"
#include "ScratchDir.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

// Reads the raw bytes through stream buffer iterators, so whitespace and line ends come through
// unchanged. The empty braces make the end-of-stream iterator. A file that cannot be opened yields
// an empty vector rather than an error, so callers that index into the result check its size
// first.
std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Works on images, sprites and the cache without opening a renderer. The director, the file
// utilities, the texture cache and the autorelease pool are process-wide singletons, so SetUp and
// TearDown have to put them back for each test.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        // With an empty scratch path dir_ would be just "/", and the tests would write their
        // pictures into the root folder.
        ASSERT_FALSE(scratch_.path().empty());
        FileUtils::getInstance().reset();
        // Lets tests name pictures relative to the scratch folder, as Sprite::create and addImage
        // do, while loadFromFile gets the full path from dir_.
        FileUtils::getInstance().addSearchPath(dir_);
        logs_.listen();
    }
    void TearDown() override {
        // Clears the global sink while logs_ still exists: fixture members are destroyed only
        // after TearDown returns.
        setLogSink(nullptr);
        Director::getInstance()->reset();
        // The cache tests expect absolute counts such as 2 and 1, so a texture left behind by one
        // test would break the next. The drain that follows lets go of the autoreleased sprites
        // and textures the test made.
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::getInstance().drain();
        FileUtils::getInstance().reset();
    }
    // Writes a picture into the search path and returns its name.
    std::string writePicture(const std::string& name, const Image& image) {
        const std::string path = dir_ + name;
        // This has to be EXPECT and not ASSERT, because a fatal assertion returns without a value
        // and cannot be used in a function that returns a string.
        EXPECT_TRUE(image.saveToPNG(path));
        return name;
    }

    // Each test its own folder: the GL and the software runs of a test may run at once.
    testsupport::ScratchDir scratch_{"salon-textures"};
    // Initialised from scratch_, so it must stay declared after it: members are built in
    // declaration order. The trailing slash lets tests append a bare file name.
    const std::string dir_ = scratch_.path() + "/";
    testsupport::LogCapture logs_;
};

TEST_F(TextureTest, PngRoundTripKeepsStraightAlpha) {
    Image image(3, 2, Color4B(10, 20, 30, 255));
    // A half-transparent pixel tells straight from premultiplied alpha. Premultiplying would turn
    // the red 200 into 200 * 77 / 255, about 60, and dividing back would give about 199. The exact
    // comparison below would fail in either case.
    image.setPixel(2, 1, Color4B(200, 100, 50, 77));
    const std::string name = writePicture("round_trip.png", image);
    Image back;
    ASSERT_TRUE(back.loadFromFile(dir_ + name));
    EXPECT_EQ(back.getWidth(), 3);
    EXPECT_EQ(back.getHeight(), 2);
    EXPECT_EQ(back.getPixel(0, 0), Color4B(10, 20, 30, 255));
    EXPECT_EQ(back.getPixel(2, 1), Color4B(200, 100, 50, 77));
}

TEST_F(TextureTest, DecodesPngAndJpegFromMemory) {
    // A downloaded picture arrives as bytes; JPEG is lossy, so compare loosely.
    Image image(16, 8, Color4B(250, 40, 40, 255));
    const std::string png = dir_ + writePicture("mem.png", image);
    // The surface borrows the image's pixels instead of copying them, so image must outlive it.
    // The pitch of 64 is 16 pixels of 4 bytes each.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.getData(), 16, 8, 32, 64, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    const std::string jpg = dir_ + "mem.jpg";
    ASSERT_EQ(IMG_SaveJPG(surface, jpg.c_str(), 95), 0);
    SDL_FreeSurface(surface);

    // Both formats go through the same checks. The PNG would match exactly, but sharing the loop
    // means it gets the allowance of 12 that the JPEG needs.
    for (const std::string& path : {png, jpg}) {
        SCOPED_TRACE(path);
        const std::vector<char> bytes = readFile(path);
        Image decoded;
        ASSERT_TRUE(decoded.loadFromMemory(bytes.data(), bytes.size()));
        EXPECT_EQ(decoded.getWidth(), 16);
        EXPECT_TRUE(near(decoded.getPixel(8, 4), Color4B(250, 40, 40, 255), 12));
        // The decoded image is moved into the texture and must not be read after this, which is
        // why the last check goes through the texture's own image.
        Texture2D* texture = Texture2D::createWithImage(std::move(decoded));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getContentSize(), Size(16, 8));
        EXPECT_TRUE(near(texture->getImage().getPixel(8, 4), Color4B(250, 40, 40, 255), 12));
    }
}

// Bitwise CRC-32 in the reflected form that PNG chunks use: the register starts as all ones and is
// inverted at the end. It lets the test forge a header whose checksum is right, so that the
// checksum cannot be the reason for refusing it.
uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Subtracting the low bit from zero gives a mask without a branch. A low bit of 1 becomes
        // 0xffffffff and lets the polynomial through; a low bit of 0 becomes 0 and leaves a plain
        // shift.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

TEST_F(TextureTest, BadBytesGiveAnEmptyImageAndALogLine) {
    const std::vector<char> good = readFile(dir_ + writePicture("good.png", Image(4, 3, Color4B(1, 2, 3, 255))));
    // Guards the fixed offsets below: the cut takes the first 40 bytes, and the forged header
    // writes up to byte 32.
    ASSERT_GT(good.size(), 40u);
    // The PNG signature takes 8 bytes and the IHDR chunk 25, so the header is whole up to byte 33
    // and only 7 bytes of the next chunk remain.
    std::vector<char> cut(good.begin(), good.begin() + 40);  // ends inside a chunk
    std::vector<char> huge = good;                           // claims 100000 pixels wide, with a valid CRC
    const uint8_t wide[4] = {0x00, 0x01, 0x86, 0xa0};
    // The width sits at offset 16, after the 8-byte signature, the 4-byte chunk length and the
    // 4-byte chunk type. It is big-endian: 0x000186a0 is 100000.
    std::copy(wide, wide + 4, huge.begin() + 16);
    // A chunk's CRC covers its type and data but not its length, hence the start at offset 12 and
    // the 4 + 13 = 17 bytes.
    const uint32_t crc = crc32(reinterpret_cast<const uint8_t*>(huge.data()) + 12, 17);
    // Stores the CRC big-endian right after the covered bytes, at 12 + 17 = 29. The shifts run 24,
    // 16, 8, 0, so the highest byte comes first.
    for (int i = 0; i < 4; ++i) huge[29 + i] = char(crc >> (24 - 8 * i));
    const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    const std::string garbage = "this is not a picture";
    struct Case {
        const char* name;
        std::vector<char> bytes;
    } cases[] = {{"garbage", {garbage.begin(), garbage.end()}},
                 {"cut-short PNG", cut},
                 {"PNG too large", huge},
                 {"GIF", {gif.begin(), gif.end()}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with real pixels, so that empty() afterwards shows the failed load discarded the
        // old picture instead of leaving it in place.
        Image image(2, 2);
        // Drops the lines of the previous case, so each case has to log something itself.
        logs_.clear();
        EXPECT_FALSE(image.loadFromMemory(c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(image.empty());
        EXPECT_FALSE(logs_.empty());
    }
    Image image;
    // The uncut bytes still decode, which ties the failures above to the changes made to them.
    EXPECT_TRUE(image.loadFromMemory(good.data(), good.size()));
    EXPECT_FALSE(image.loadFromMemory(nullptr, 0));
    EXPECT_FALSE(Image().saveToPNG(dir_ + "never.png"));
    EXPECT_EQ(Texture2D::createWithImage(Image()), nullptr);
    EXPECT_FALSE(logs_.empty());
}

TEST_F(TextureTest, MissingFileGivesAnEmptySpriteAndNamesTheFile) {
    Sprite* sprite = Sprite::create("no/such/picture.png");
    // A failed load still returns a usable sprite, with no texture and zero size, so callers need
    // not check the sprite itself for null.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_NE(logs_.text().find("no/such/picture.png"), std::string::npos);
    // A corrupt file is named too.
    const std::string bad = dir_ + "corrupt.png";
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before the sprite tries to load it.
    std::ofstream(bad) << "not a png";
    EXPECT_EQ(Sprite::create("corrupt.png")->getTexture(), nullptr);
    EXPECT_NE(logs_.text().find("corrupt.png"), std::string::npos);
}

TEST_F(TextureTest, CacheLoadsOncePerPathAndPurgesWhatNobodyHolds) {
    const std::string kept = writePicture("kept.png", Image(4, 4, Color4B(1, 2, 3, 255)));
    const std::string dropped = writePicture("dropped.png", Image(2, 2, Color4B(9, 9, 9, 255)));
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* a = cache.addImage(kept);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.addImage(kept), a);
    EXPECT_EQ(a->getImage().getPixel(3, 3), Color4B(1, 2, 3, 255));
    EXPECT_EQ(cache.getTextureForKey(kept), a);
    // The sprite is what keeps this texture in use. Retaining the sprite carries it past the drain
    // below, whereas nothing but the cache holds the other picture.
    Sprite* holder = Sprite::create(kept);
    holder->retain();
    ASSERT_NE(cache.addImage(dropped), nullptr);
    // Autoreleased references would count as holders too. Once they are gone, both textures still
    // being present shows that the cache keeps its own references.
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(cache.getTextureCount(), 2u);
    // Four bytes per pixel: 16 + 4 pixels make 80 bytes, and the purge below leaves the 64 of the
    // held picture.
    EXPECT_EQ(cache.getCachedBytes(), (4u * 4u + 2u * 2u) * 4u);

    Director::getInstance()->purgeCachedData();  // the cache's purge is one of the director's hooks
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.getCachedBytes(), 4u * 4u * 4u) << "a purge gives the bytes back";
    EXPECT_EQ(cache.getTextureForKey(dropped), nullptr);
    EXPECT_EQ(cache.getTextureForKey(kept), a);

    // Releasing the sprite gives up its hold on the texture, so the next sweep finds no user
    // besides the cache and empties it.
    holder->release();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(cache.getCachedBytes(), 0u);
}

TEST_F(TextureTest, PicturesFromMemoryAreCachedUnderTheirKey) {
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* first = cache.addImage(Image(3, 3, Color4B(5, 5, 5, 255)), "promo/app1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.getTextureForKey("promo/app1"), first);
    // A second picture under the same key replaces the first instead of being ignored, so first is
    // not used again from here on. The width of 6 tells the two apart.
    Texture2D* second = cache.addImage(Image(6, 3, Color4B(7, 7, 7, 255)), "promo/app1");
    EXPECT_EQ(cache.getTextureForKey("promo/app1"), second);
    EXPECT_EQ(second->getPixelsWide(), 6);
    // An empty image gives null and leaves no entry behind, so the count below stays at the one
    // replaced picture.
    EXPECT_EQ(cache.addImage(Image(), "promo/empty"), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

// A texture kept by the cache outlives the renderer that uploaded it and is
// drawn again by the next one.
class TextureLifetimeTest : public RenderFixture {};

TEST_F(TextureLifetimeTest, TextureOutlivesItsRenderer) {
    Texture2D* texture = makeSolid(Color4B(0, 255, 0, 255));
    // The test's own reference keeps the texture alive across the change of renderer, whatever the
    // sprites and the pool let go. It is paired with the release at the end.
    texture->retain();
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(32, 32);
    scene_->addChild(s);
    EXPECT_TRUE(near(at(frame(), 32, 32), Color4B(0, 255, 0, 255)));
    EXPECT_NE(texture->getDeviceTexture(), nullptr);

    open(false);  // a new renderer; the old one's GPU copies are gone
    // The texture must forget its GPU copy when the renderer goes, or the next draw would use a
    // handle of a destroyed renderer. Drawing green again below shows that the pixels on the CPU
    // side were kept and uploaded anew.
    EXPECT_EQ(texture->getDeviceTexture(), nullptr);
    Sprite* again = Sprite::createWithTexture(texture);
    again->setPosition(32, 32);
    scene_->addChild(again);
    EXPECT_TRUE(near(at(frame(), 32, 32), Color4B(0, 255, 0, 255)));
    // Changing the pixels uploads them again.
    texture->setImage(Image(20, 20, Color4B(0, 0, 255, 255)));
    // The same sprite is drawn again without being touched, so blue here means that the replaced
    // pixels reached the GPU and the green copy was not reused.
    EXPECT_TRUE(near(at(frame(), 32, 32), Color4B(0, 0, 255, 255)));
    texture->release();
}

// The live counts that leak tests read follow textures, render targets and
// their GPU copies both ways: made, drawn, let go; the live bytes follow
// every size a texture takes.
TEST_F(TextureLifetimeTest, LiveCountsFollowTexturesTargetsAndGpuCopies) {
    // Clears leftovers before the baselines are read. If they were released halfway through, the
    // counts would drop and hide a leak.
    AutoreleasePool::getInstance().drain();
    // The counts are compared as differences from here, because the fixture may hold textures of
    // its own.
    const int textures = Texture2D::getLiveCount(), targets = Texture2D::getLiveRenderTargetCount();
    const int gpu = renderer_->getDeviceTextureCount(), gpuTargets = renderer_->getDeviceRenderTargetCount();
    const long long bytes = Texture2D::getLiveBytes();

    Texture2D* solid = makeSolid(Color4B(0, 255, 0, 255));
    const long long solidBytes = 4LL * solid->getPixelsWide() * solid->getPixelsHigh();
    Sprite* s = Sprite::createWithTexture(solid);
    s->setPosition(32, 32);
    scene_->addChild(s);
    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    rt->clear(Color4B(255, 0, 0, 255));  // makes its GPU target
    scene_->addChild(rt);
    frame();
    // Two textures are new, the solid one and the one behind the render texture, but only the
    // latter counts as a render target. The GPU counts below follow the same pattern.
    EXPECT_EQ(Texture2D::getLiveCount(), textures + 2);
    EXPECT_EQ(Texture2D::getLiveRenderTargetCount(), targets + 1);
    EXPECT_EQ(renderer_->getDeviceTextureCount(), gpu + 2);
    EXPECT_EQ(renderer_->getDeviceRenderTargetCount(), gpuTargets + 1);
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes + solidBytes + 8 * 8 * 4);
    for (int i = 0; i < 5; ++i) frame();  // drawing again makes nothing new
    EXPECT_EQ(Texture2D::getLiveCount(), textures + 2);
    EXPECT_EQ(renderer_->getDeviceTextureCount(), gpu + 2);
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes + solidBytes + 8 * 8 * 4);
    solid->setImage(Image(3, 5, Color4B(0, 0, 255, 255)));  // new pixels, a new size
    // The bytes change as soon as the image is set, without a frame in between: the new 60 bytes
    // take the place of solidBytes, and the target's 256 stay.
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes + 3 * 5 * 4 + 8 * 8 * 4);

    scene_->removeAllChildren();
    // Removing the children drops only the scene's references. The objects go when the pool gives
    // up its own, so the drain must come before the counts are read.
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(Texture2D::getLiveCount(), textures);
    EXPECT_EQ(Texture2D::getLiveRenderTargetCount(), targets);
    EXPECT_EQ(renderer_->getDeviceTextureCount(), gpu);
    EXPECT_EQ(renderer_->getDeviceRenderTargetCount(), gpuTargets);
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes);

    // A texture that stops being a render target stops counting as one.
    Texture2D* t = Texture2D::create(4, 4);
    t->setRenderTarget(true);
    // The repeat is on purpose: setting the flag twice must count once, or the single reset below
    // would leave the count one too high.
    t->setRenderTarget(true);
    EXPECT_EQ(Texture2D::getLiveRenderTargetCount(), targets + 1);
    t->setRenderTarget(false);
    EXPECT_EQ(Texture2D::getLiveRenderTargetCount(), targets);
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes + 4 * 4 * 4);
    // The test never retained t, so the drain destroys it and the pointer must not be used
    // afterwards.
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(Texture2D::getLiveCount(), textures);
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes);
}

}  // namespace
