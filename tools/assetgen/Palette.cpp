/*
 * Turns the palette JSON into colour strings and puts them into text that holds {{name}} tokens.
 * Loading checks the colours it keeps once, up front, so later steps can paste the strings as they
 * are. For each rendering a token map is built from the loaded lists and handed to the filling
 * step, which delegates the scan to a general replacer with a lookup callback. Loading has to come
 * first, since an empty palette yields an empty map and every token then fails.
 */
#include "Palette.h"

#include "JsonFile.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace {
// A missing or non-string key gives an empty string, which parseColour rejects; an entry's name is
// not checked and only serves error messages.
std::string member(const rapidjson::Value& v, const char* key) {
    if (!v.IsObject() || !v.HasMember(key) || !v[key].IsString()) return "";
    return v[key].GetString();
}
}  // namespace

bool Palette::load(const std::string& path, std::string& error) {
    rapidjson::Document doc;
    if (!loadJsonFile(path, doc, error)) return false;
    if (!doc.IsObject()) {
        error = path + ": not a JSON object";
        return false;
    }
    common.clear();
    hair.clear();
    skin.clear();
    // Set before the "colours" group, so an entry called "outline" there replaces this one.
    common["outline"] = member(doc, "outline");
    if (doc.HasMember("colours") && doc["colours"].IsObject()) {
        for (auto it = doc["colours"].MemberBegin(); it != doc["colours"].MemberEnd(); ++it) {
            if (it->value.IsString()) common[it->name.GetString()] = it->value.GetString();
        }
    }
    if (doc.HasMember("hair") && doc["hair"].IsArray()) {
        for (const auto& h : doc["hair"].GetArray())
            hair.push_back({member(h, "name"), member(h, "base"), member(h, "shadow"), member(h, "highlight")});
    }
    if (doc.HasMember("skin") && doc["skin"].IsArray()) {
        for (const auto& s : doc["skin"].GetArray())
            skin.push_back({member(s, "name"), member(s, "base"), member(s, "shade"), member(s, "blush")});
    }
    // tokens() skips an index beyond the lists without an error, so the counts are enforced here.
    if (hair.size() != 12 || skin.size() != 3) {
        error = path + ": needs 12 hair colours and 3 skin tones";
        return false;
    }
    double r, g, b;
    for (const auto& [name, value] : common) {
        if (!parseColour(value, r, g, b)) {
            error = path + ": bad colour for " + name;
            return false;
        }
    }
    for (const auto& h : hair) {
        if (!parseColour(h.base, r, g, b) || !parseColour(h.shadow, r, g, b) || !parseColour(h.highlight, r, g, b)) {
            error = path + ": bad hair colour " + h.name;
            return false;
        }
    }
    for (const auto& s : skin) {
        if (!parseColour(s.base, r, g, b) || !parseColour(s.shade, r, g, b) || !parseColour(s.blush, r, g, b)) {
            error = path + ": bad skin tone " + s.name;
            return false;
        }
    }
    return true;
}

TokenMap Palette::tokens(int hairColour, int skinTone) const {
    TokenMap t = common;
    // Numbers start at 1, so colour 12 reads hair[11]; with 0 the hair tokens stay absent and text
    // that uses them fails in fillTokens.
    if (hairColour >= 1 && hairColour <= static_cast<int>(hair.size())) {
        const HairColour& h = hair[hairColour - 1];
        t["hair_base"] = h.base;
        t["hair_shadow"] = h.shadow;
        t["hair_highlight"] = h.highlight;
    }
    if (skinTone >= 1 && skinTone <= static_cast<int>(skin.size())) {
        const SkinTone& s = skin[skinTone - 1];
        t["skin"] = s.base;
        t["skin_shade"] = s.shade;
        t["skin_blush"] = s.blush;
    }
    return t;
}

bool replaceTokens(const std::string& text, std::string& out, std::string& error,
                   const std::function<bool(const std::string& name, std::string& out)>& fill) {
    // out is cleared before text is read, so the two must be different strings.
    out.clear();
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        const size_t open = text.find("{{", pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            return true;
        }
        const size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) {
            error = "unclosed {{ token";
            return false;
        }
        out.append(text, pos, open - pos);
        if (!fill(text.substr(open + 2, close - open - 2), out)) return false;
        // For "a{{x}}b", open is 1 and close is 4: "a" is copied, fill gets "x", and the scan
        // resumes at 6. Inserted text is never rescanned, so a value cannot bring in further
        // tokens.
        pos = close + 2;
    }
}

bool fillTokens(const std::string& text, const TokenMap& tokens, std::string& out, std::string& error) {
    return replaceTokens(text, out, error, [&](const std::string& name, std::string& into) {
        auto hit = tokens.find(name);
        if (hit == tokens.end()) {
            error = "unknown colour token {{" + name + "}}";
            return false;
        }
        into += hit->second;
        return true;
    });
}

bool parseColour(const std::string& hex, double& r, double& g, double& b) {
    unsigned v = 0;
    // The length test rules out short forms such as "#fff"; "#ff8000" gives 1.0, about 0.502 and
    // 0.
    if (hex.size() != 7 || hex[0] != '#' || std::sscanf(hex.c_str() + 1, "%6x", &v) != 1) return false;
    r = ((v >> 16) & 0xff) / 255.0;
    g = ((v >> 8) & 0xff) / 255.0;
    b = (v & 0xff) / 255.0;
    return true;
}
