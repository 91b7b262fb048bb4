/*
 * Turns a string into a picture with SDL_ttf and shows it as the sprite's texture. A setter that
 * sees a real change stores it and calls rebuild(), which resolves the font path, takes an open
 * font from the process-wide cache, draws the text to a surface, copies that into an Image and
 * makes a texture of it. Where a step in rebuild() fails, the texture is set to null, so an
 * outdated text does not stay on screen. The font cache has no lock, so labels must be built from
 * one thread at a time.
 */
#include "engine/render/Label.h"

#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Texture2D.h"

#ifndef ENGINE_BUNDLED_FONT
#define ENGINE_BUNDLED_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace engine {
namespace {

// Open fonts by (file, pixel size); they stay open for the process.
TTF_Font* openFont(const std::string& path, int size) {
    static std::map<std::pair<std::string, int>, TTF_Font*>* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>();
    auto key = std::make_pair(path, size);
    auto it = fonts->find(key);
    if (it != fonts->end()) return it->second;
    // SDL_ttf starts with the first font. A failed start returns before the cache is written, so
    // the next call tries again, unlike a font that fails to open.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("Label: cannot start SDL_ttf: %s", TTF_GetError());
        return nullptr;
    }
    std::string why;
    SDL_RWops* rw = FileUtils::openFile(path, &why);
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;  // the font keeps reading and closes it
    if (font)
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);  // lines of a multi-line label centre on each other
    else
        log("Label: cannot open font %s: %s", path.c_str(), rw ? TTF_GetError() : why.c_str());
    (*fonts)[key] = font;  // remember failures too, so they log once
    return font;
}

}  // namespace

Label* Label::create(const std::string& text, float fontSize, const std::string& fontFile) {
    Label* label = finishCreate(new Label());
    if (!label) return nullptr;
    label->text_ = text;
    // A size that is not positive becomes 20 here, while setFontSize() refuses it and keeps the
    // old one.
    label->fontSize_ = fontSize > 0.f ? fontSize : 20.f;
    label->fontFile_ = fontFile;
    // The fields are set directly, so the text is drawn once and not once per setter.
    label->rebuild();
    return label;
}

std::string Label::defaultFontPath() {
    const std::string found = FileUtils::getInstance().fullPathForFilename("fonts/DejaVuSans.ttf");
    return found.empty() ? std::string(ENGINE_BUNDLED_FONT) : found;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void Label::setFontSize(float size) {
    if (size <= 0.f) {
        log("Label: bad font size %f for '%s'", double(size), text_.c_str());
        return;
    }
    if (size == fontSize_) return;
    fontSize_ = size;
    rebuild();
}

void Label::setTextColor(const Color3B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    rebuild();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    rebuild();
}

void Label::rebuild() {
    if (text_.empty()) {
        setTexture(nullptr);
        return;
    }
    std::string path = fontFile_.empty() ? defaultFontPath() : FileUtils::getInstance().fullPathForFilename(fontFile_);
    if (path.empty()) {
        log("Label: font not found: %s", fontFile_.c_str());
        setTexture(nullptr);
        return;
    }
    // Whole pixel sizes limit the number of cached fonts: 20.0 and 20.4 share one, and 0.3 becomes
    // 1.
    TTF_Font* font = openFont(path, std::max(1, int(std::lround(fontSize_))));
    if (!font) {
        setTexture(nullptr);
        return;
    }
    const SDL_Color c{textColor_.r, textColor_.g, textColor_.b, 255};
    // The wrapped call with width 0 breaks only at newlines; the plain call draws a single line.
    SDL_Surface* surface = text_.find('\n') == std::string::npos
                               ? TTF_RenderUTF8_Blended(font, text_.c_str(), c)
                               : TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), c, 0);
    if (!surface) {
        log("Label: cannot draw '%s': %s", text_.c_str(), TTF_GetError());
        setTexture(nullptr);
        return;
    }
    // RGBA32 means the bytes lie as R, G, B, A on any platform, which is the layout Image holds.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        setTexture(nullptr);
        return;
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than w * 4, while Image rows have
    // no padding.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4,
                    image.getData() + static_cast<size_t>(y) * rgba->w * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    setTexture(Texture2D::createWithImage(std::move(image)));
}

}  // namespace engine
