#include "engine/render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Converts any surface to RGBA32 and copies its rows into the image.
bool copySurface(SDL_Surface* surface, int& width, int& height, std::vector<uint8_t>& pixels) {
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
    SDL_Surface* surface = IMG_Load(path.c_str());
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

bool Image::loadFromMemory(const void* data, size_t size) {
    *this = Image();
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        log("Image: no data to decode (%zu bytes)", size);
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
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
