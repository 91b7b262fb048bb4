// Downloaded pictures arrive as bytes from outside: checking and decoding them
// must never crash, and what decodes must be a consistent picture.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        SDL_SetError("warm-up");  // SDL keeps one error buffer per thread; make it before the first input
        return true;
    }();
    (void)quiet;
    // As a download: the bomb checks walk the same bytes first; what they let
    // through decodes to fit.
    engine::Image::Limits limits;
    limits.maxSide = 1024;
    limits.fitSide = 64;
    engine::Image bounded;
    std::string why;
    if (bounded.loadUntrusted(data, size, limits, &why)) {
        if (bounded.getWidth() > 64 || bounded.getHeight() > 64 || !why.empty()) std::abort();
    } else if (!bounded.empty() || why.empty()) {
        std::abort();  // refused: nothing behind, and a reason
    }

    engine::Image image;
    if (!image.loadFromMemory(data, size)) {
        if (!image.empty()) std::abort();  // a failed decode leaves nothing behind
        return 0;
    }
    if (image.getWidth() <= 0 || image.getHeight() <= 0) std::abort();
    (void)image.getPixel(image.getWidth() - 1, image.getHeight() - 1);
    engine::Texture2D* texture = engine::Texture2D::createWithImage(image);
    if (!texture || texture->getPixelsWide() != image.getWidth()) std::abort();
    engine::AutoreleasePool::getInstance().drain();  // the texture dies here
    return 0;
}
