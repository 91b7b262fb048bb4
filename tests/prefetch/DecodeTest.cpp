// Image's quick copy of the layouts SDL_image gives (RGB for opaque pictures,
// RGBA) must give exactly the pixels SDL's own conversion gives, and the
// other layouts still go through that conversion.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace {

// Decodes the file with SDL_image and converts it with SDL; true when every pixel matches img.
bool sameAsSdl(const std::string& path, const engine::Image& img, Uint32& format) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) return false;
    format = surface->format->format;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return false;
    bool same = rgba->w == img.getWidth() && rgba->h == img.getHeight();
    for (int y = 0; same && y < rgba->h; ++y)
        same = std::memcmp(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                           img.getData() + static_cast<size_t>(y) * img.getWidth() * 4,
                           static_cast<size_t>(img.getWidth()) * 4) == 0;
    SDL_FreeSurface(rgba);
    return same;
}

TEST(DecodeTest, QuickCopyMatchesSdlConversion) {
    const std::string tree = SALON_ASSET_TREE;
    // An opaque background (RGB), pictures with alpha, and a skeleton atlas.
    for (const char* name : {"ditu/bg.png", "loader/logo_bj.png", "xuanren/title.png", "common/xingxing.png",
                             "dragonbone/kc_an1/kc_an1_tex.png"}) {
        SCOPED_TRACE(name);
        engine::Image img;
        ASSERT_TRUE(img.loadFromFile(tree + "/" + name));
        Uint32 format = 0;
        EXPECT_TRUE(sameAsSdl(tree + "/" + name, img, format)) << SDL_GetPixelFormatName(format);
    }
}

TEST(DecodeTest, OtherLayoutsGoThroughSdl) {
    // A palette picture (with a colour key, which SDL's conversion owns).
    SDL_Surface* pal = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(pal, nullptr);
    SDL_Color colours[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    SDL_SetPaletteColors(pal->format->palette, colours, 0, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) static_cast<uint8_t*>(pal->pixels)[y * pal->pitch + x] = uint8_t((x + y) % 2);
    SDL_SetColorKey(pal, SDL_TRUE, 1);
    const std::string path = ::testing::TempDir() + "salon_palette.png";
    ASSERT_EQ(IMG_SavePNG(pal, path.c_str()), 0);
    SDL_FreeSurface(pal);
    engine::Image img;
    ASSERT_TRUE(img.loadFromFile(path));
    Uint32 format = 0;
    EXPECT_TRUE(sameAsSdl(path, img, format)) << SDL_GetPixelFormatName(format);
    EXPECT_NE(format, Uint32(SDL_PIXELFORMAT_RGB24));
    EXPECT_NE(format, Uint32(SDL_PIXELFORMAT_RGBA32));
    EXPECT_EQ(img.getPixel(0, 0).r, 255);
    EXPECT_EQ(img.getPixel(1, 0).b, 255);
    std::remove(path.c_str());
}

TEST(DecodeTest, UnreadableFilesFailCleanly) {
    engine::setLogSink([](const std::string&) {});
    engine::Image img;
    EXPECT_FALSE(img.loadFromFile("/no/such/picture.png"));
    EXPECT_FALSE(img.loadFromFile(::testing::TempDir()));  // a folder
    EXPECT_TRUE(img.empty());
    engine::setLogSink(nullptr);
}

}  // namespace
