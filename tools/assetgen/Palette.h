// The game's colours, read from assets/palette.json, and the filling of
// {{token}} placeholders in SVG text.
// Design note: a token set is built per rendering (common colours + one hair
// colour + one skin tone), so one hair shape gives all 12 colours and one body
// all 3 skin tones; an unknown token is an error, never a silent black.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

using TokenMap = std::map<std::string, std::string>;

struct HairColour {
    std::string name, base, shadow, highlight;
};
struct SkinTone {
    std::string name, base, shade, blush;
};

struct Palette {
    TokenMap common;  // "outline" and the named colours
    std::vector<HairColour> hair;  // index 0 = colour 1
    std::vector<SkinTone> skin;    // index 0 = tone 1

    bool load(const std::string& path, std::string& error);
    // Common tokens plus hair_base/hair_shadow/hair_highlight of colour (1..12)
    // and skin/skin_shade/skin_blush of tone (1..3); 0 leaves a group out.
    TokenMap tokens(int hairColour, int skinTone) const;
};

// Copies text to out with every {{name}} replaced by what fill appends for it; false when fill
// fails (it sets error) or a token is not closed.
bool replaceTokens(const std::string& text, std::string& out, std::string& error,
                   const std::function<bool(const std::string& name, std::string& out)>& fill);
// Replaces every {{name}} in text; false with a message naming the token when one is unknown.
bool fillTokens(const std::string& text, const TokenMap& tokens, std::string& out, std::string& error);

// "#rrggbb" to 0..1 channels; false when malformed.
bool parseColour(const std::string& hex, double& r, double& g, double& b);
