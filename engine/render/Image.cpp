#include "engine/render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Copies any surface into RGBA rows. The two layouts SDL_image gives for
// PNG (RGBA, and RGB for opaque pictures without a colour key) are copied or widened by hand,
// which is several times quicker than SDL's generic conversion; anything
// else goes through SDL_ConvertSurfaceFormat.
bool copySurface(SDL_Surface* surface, int& width, int& height, std::vector<uint8_t>& pixels) {
    const Uint32 format = surface->format->format;
    if ((format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_RGB24) && !SDL_MUSTLOCK(surface) &&
        !SDL_HasColorKey(surface)) {  // a colour key (tRNS) needs SDL's conversion to turn into alpha
        width = surface->w;
        height = surface->h;
        pixels.resize(static_cast<size_t>(width) * height * 4);
        const auto* rows = static_cast<const uint8_t*>(surface->pixels);
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = rows + static_cast<size_t>(y) * surface->pitch;
            uint8_t* dst = &pixels[static_cast<size_t>(y) * width * 4];
            if (format == SDL_PIXELFORMAT_RGBA32) {
                std::memcpy(dst, src, static_cast<size_t>(width) * 4);
                continue;
            }
            for (int x = 0; x < width; ++x, src += 3, dst += 4) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = 255;
            }
        }
        return true;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    width = rgba->w;
    height = rgba->h;
    pixels.resize(static_cast<size_t>(width) * height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * width * 4], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

// libpng, fed a PNG cut short inside a chunk, can warn forever; so a PNG is
// decoded only when its chunks all lie inside the bytes and end with IEND.
bool pngChunksComplete(const uint8_t* data, size_t size) {
    size_t at = 8;  // after the signature
    while (at + 12 <= size) {
        const uint32_t length = be32(data + at);
        if (length > 0x7fffffffu || size - at - 12 < length) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(length);
    }
    return false;
}

constexpr uint32_t kMaxSide = 8192;  // larger pictures are refused before anything is allocated

// The signature, then IHDR first: width and height are its first eight bytes.
Image::Probe probePng(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    Image::Probe probe;
    if (size < 8 + 8 + 8 || std::memcmp(data, kPng, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return probe;
    const uint32_t w = be32(data + 16), h = be32(data + 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return probe;
    probe.kind = Image::Probe::Kind::Png;
    probe.width = int(w);
    probe.height = int(h);
    return probe;
}

// Walks the JPEG markers to the frame header (SOFn, but not DHT, JPG or DAC).
Image::Probe probeJpeg(const uint8_t* data, size_t size) {
    Image::Probe probe;
    if (size < 4 || data[0] != 0xff || data[1] != 0xd8) return probe;
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xff) return probe;  // markers follow one another until the scan
        const uint8_t marker = data[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xda || marker == 0xd9) return probe;  // scan data or the end before any frame header
        const size_t length = (size_t(data[at + 2]) << 8) | data[at + 3];
        if (length < 2 || at + 2 + length > size) return probe;
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 7) return probe;
            const int h = (int(data[at + 5]) << 8) | data[at + 6];
            const int w = (int(data[at + 7]) << 8) | data[at + 8];
            if (w == 0 || h == 0) return probe;  // a height left to a later DNL marker
            probe.kind = Image::Probe::Kind::Jpeg;
            probe.width = w;
            probe.height = h;
            return probe;
        }
        at += 2 + length;
    }
    return probe;
}

// Only PNG and JPEG are decoded: they are all the game uses, and the other
// decoders stay out of reach of downloaded bytes.
SDL_Surface* decodePngOrJpeg(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    const bool png = size >= 8 && std::memcmp(data, kPng, 8) == 0;
    const bool jpeg = size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
    if (!png && !jpeg) {
        SDL_SetError("not a PNG or JPEG picture");
        return nullptr;
    }
    if (png && !pngChunksComplete(data, size)) {
        SDL_SetError("PNG cut short");
        return nullptr;
    }
    const Image::Probe probe = Image::probeSize(data, size);
    if (probe.kind == Image::Probe::Kind::None || probe.width > int(kMaxSide) || probe.height > int(kMaxSide)) {
        SDL_SetError("picture has no size or is larger than %u pixels a side", unsigned(kMaxSide));
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    SDL_Surface* surface = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    return surface;
}

}  // namespace

Image::Image(int width, int height, Color4B fill) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

bool Image::loadFromFile(const std::string& path) {
    *this = Image();
    std::string bytes;
    if (!FileUtils::readFile(path, bytes)) {  // thread-safe: decode workers call this
        log("Image: cannot read %s", path.c_str());
        return false;
    }
    SDL_Surface* surface = decodePngOrJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!surface) {
        log("Image: cannot decode %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    const bool ok = copySurface(surface, width_, height_, pixels_);
    SDL_FreeSurface(surface);
    if (!ok) {
        log("Image: cannot convert %s", path.c_str());
        *this = Image();
    }
    return ok;
}

Image::Probe Image::probeSize(const void* data, size_t size) {
    if (!data || size == 0) return Probe();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const Probe png = probePng(bytes, size);
    return png.kind != Probe::Kind::None ? png : probeJpeg(bytes, size);
}

bool Image::loadFromMemory(const void* data, size_t size) {
    *this = Image();
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        log("Image: no data to decode (%zu bytes)", size);
        return false;
    }
    SDL_Surface* surface = decodePngOrJpeg(static_cast<const uint8_t*>(data), size);
    if (!surface) {
        log("Image: cannot decode %zu bytes from memory: %s", size, IMG_GetError());
        return false;
    }
    const bool ok = copySurface(surface, width_, height_, pixels_);
    SDL_FreeSurface(surface);
    if (!ok) *this = Image();
    return ok;
}

bool Image::initWithPixels(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        log("Image: bad pixels %dx%d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    return true;
}

bool Image::saveToPNG(const std::string& path) const {
    if (empty()) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("Image: cannot wrap pixels for %s", path.c_str());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) log("Image: cannot write %s: %s", path.c_str(), IMG_GetError());
    return ok;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::unpremultiplyAlpha() {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        const unsigned a = pixels_[i + 3];
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k)
            pixels_[i + k] = static_cast<uint8_t>(std::min(255u, (pixels_[i + k] * 255u + a / 2) / a));
    }
}

void Image::premultiplyAlpha() {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        const unsigned a = pixels_[i + 3];
        if (a == 255) continue;
        for (int k = 0; k < 3; ++k) pixels_[i + k] = static_cast<uint8_t>((pixels_[i + k] * a + 127) / 255);
    }
}

void Image::flipVertically() {
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + y * row, pixels_.begin() + (y + 1) * row,
                         pixels_.begin() + (height_ - 1 - y) * row);
}

}  // namespace engine
