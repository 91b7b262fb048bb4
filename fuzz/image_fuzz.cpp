// Downloaded pictures arrive as bytes from outside: decoding them must never
// crash, and what decodes must be a consistent picture.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>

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
