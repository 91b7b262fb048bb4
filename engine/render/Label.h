// A line (or lines) of text drawn with SDL2_ttf into a texture. The picture
// is made again only when text, size, colour or font change, so a label that
// stands still costs one quad a frame like any sprite.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"

namespace engine {

class Label : public Sprite {
public:
    // fontFile "" means the bundled DejaVu Sans. Autoreleased, never null
    // unless out of memory; a font that cannot be opened logs and shows nothing.
    static Label* create(const std::string& text, float fontSize, const std::string& fontFile = "");

    const std::string& getString() const { return text_; }
    void setString(const std::string& text);
    float getFontSize() const { return fontSize_; }
    void setFontSize(float size);
    // The colour the glyphs are drawn in; the node's colour still tints on top.
    const Color3B& getTextColor() const { return textColor_; }
    void setTextColor(const Color3B& color);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontFile(const std::string& fontFile);

    // The font file used when none is named: fonts/DejaVuSans.ttf through
    // the search paths, else the copy in the build tree.
    static std::string defaultFontPath();

protected:
    Label() = default;

private:
    void rebuild();

    std::string text_;
    float fontSize_ = 20.f;
    Color3B textColor_ = Color3B::WHITE;
    std::string fontFile_;
};

}  // namespace engine
