/*
 * Reads the fonts, reading directions and words of every language from a JSON file, then replaces
 * the word tokens of an SVG text for one language. A load that succeeded must come before fill,
 * which indexes the tables by language without checking. For size tokens fill calls measure, which
 * draws the word through renderSvg and counts the columns it covers. Filling changes only the
 * cache of widths, which mutex_ guards.
 */
#include "Words.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Palette.h"
#include "Svg.h"
#include "core/SearchFolders.h"

namespace {

// Empty parts are kept, so "a::b" gives "a", "" and "b", and an empty text gives one empty part.
// The result therefore has at least one element, and fill may read f[0] without a check.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Works byte by byte, which leaves UTF-8 intact: the bytes of a multi-byte character never equal
// one of these ASCII characters.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// One decimal is kept, so 12.34 becomes "12.3" and 29 becomes "29.0".
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

}  // namespace

bool Words::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("fonts") || !doc["fonts"].IsArray() ||
        !doc.HasMember("words") || !doc["words"].IsObject()) {
        error = path + ": needs \"fonts\" (an array) and \"words\" (an object)";
        return false;
    }
    // The exact count is what lets fill use language - 1 as an index into fonts_; the rows of
    // words are held to the same count below.
    if (doc["fonts"].Size() != kLanguageCount) {
        error = path + ": \"fonts\" names one font per language";
        return false;
    }
    for (const auto& font : doc["fonts"].GetArray()) fonts_.push_back(font.IsString() ? font.GetString() : "");
    rtl_.assign(kLanguageCount, false);
    if (doc.HasMember("rightToLeft") && doc["rightToLeft"].IsArray()) {
        // Languages count from 1 in the file, so an entry of 8 sets rtl_[7]; entries that are no
        // integer or out of range are skipped.
        for (const auto& lang : doc["rightToLeft"].GetArray())
            if (lang.IsInt() && lang.GetInt() >= 1 && lang.GetInt() <= kLanguageCount) rtl_[lang.GetInt() - 1] = true;
    }
    for (const auto& entry : doc["words"].GetObject()) {
        const std::string key = entry.name.GetString();
        if (!entry.value.IsArray() || entry.value.Size() != kLanguageCount) {
            error = path + ": the word \"" + key + "\" needs one string per language";
            return false;
        }
        std::vector<std::string> row;
        for (const auto& word : entry.value.GetArray()) {
            if (!word.IsString() || word.GetStringLength() == 0) {
                error = path + ": the word \"" + key + "\" has an empty or missing language";
                return false;
            }
            row.push_back(word.GetString());
        }
        // A key that occurs twice in the file keeps its last row.
        words_[key] = std::move(row);
    }
    return true;
}

bool Words::hasWords(const std::string& svg) { return svg.find("{{w:") != std::string::npos; }

int Words::ownLanguage(const std::string& svg) {
    const std::string attr = "data-words-language=\"";
    const size_t at = svg.find(attr);
    if (at == std::string::npos) return 1;
    // atoi stops at the closing quote. A value that is no number gives 0, which the range check
    // turns into 1 like any other language outside the table.
    const int lang = std::atoi(svg.c_str() + at + attr.size());
    return lang >= 1 && lang <= kLanguageCount ? lang : 1;
}

double Words::measure(const std::string& family, double size, bool bold, const std::string& text) const {
    // The size enters the key with the same one decimal as the font-size drawn below.
    const std::string key = family + "|" + number(size) + (bold ? "|b|" : "|n|") + text;
    {
        // The lock ends with this block, so threads can draw different texts at once. Two threads
        // may both miss the same key and draw it twice; each then stores its result under the key.
        std::lock_guard<std::mutex> lock(mutex_);
        auto hit = widths_.find(key);
        if (hit != widths_.end()) return hit->second;
    }
    // Wide enough for any line the pictures hold; drawn from the middle, so a
    // line that reads right to left stays inside too.
    const int w = static_cast<int>(size * text.size()) + 64, h = static_cast<int>(size * 2) + 8;
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                            "\" height=\"" + std::to_string(h) + "\"><text x=\"" + std::to_string(w / 2) +
                            "\" y=\"" + number(size * 1.3) + "\" text-anchor=\"middle\" font-family=\"" + family +
                            "\" font-size=\"" + number(size) + "\"" + (bold ? " font-weight=\"bold\"" : "") + ">" +
                            escapeXml(text) + "</text></svg>";
    std::string error;
    Image image = renderSvg(svg, w, h, error);
    double width = 0;
    if (image.valid()) {
        cairo_surface_flush(image.surface());
        const unsigned char* data = cairo_image_surface_get_data(image.surface());
        const int stride = cairo_image_surface_get_stride(image.surface());
        // The range starts inverted, so a drawing without ink leaves hi below lo and the width at
        // 0. Both end columns count: ink from column 10 to 59 is 50 pixels wide.
        int lo = w, hi = -1;
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < w; ++x)
                if (row[x] >> 24) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        }
        if (hi >= lo) width = hi - lo + 1;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    widths_[key] = width;
    return width;
}

bool Words::fill(const std::string& svg, int language, std::string& out, std::string& error) const {
    const int own = ownLanguage(svg);
    const size_t li = static_cast<size_t>(language - 1);
    // The picture's own language is never mirrored, even when the table marks it as right to left,
    // because the picture is already drawn for it.
    const bool rtl = language != own && rtl_[li];
    auto word = [&](const std::string& key, std::string& value) {
        auto hit = words_.find(key);
        if (hit == words_.end()) {
            error = "no word \"" + key + "\" in the table of words";
            return false;
        }
        value = hit->second[li];
        return true;
    };
    // The handler returns false only when a word is not in the table, and error then names the
    // key. A token that fits none of the cases by name and number of parts is put back in its
    // braces.
    return replaceTokens(svg, out, error, [&](const std::string& token, std::string& into) {
        const std::vector<std::string> f = split(token, ':');
        if (f[0] == "w" && f.size() == 2) {
            std::string value;
            if (!word(f[1], value)) return false;
            // A right-to-left embedding, so that the line also ends on the left
            // (a full stop or "!" after the last word).
            into += rtl ? "\u202B" + escapeXml(value) + "\u202C" : escapeXml(value);
        } else if (f[0] == "font" && f.size() == 2) {
            into += language == own ? f[1] : fonts_[li];
        } else if (f[0] == "size" && (f.size() == 4 || f.size() == 5)) {
            // The parts are size, keys, base, max and an optional fifth, whose mere presence
            // selects bold whatever it says.
            const double base = std::atof(f[2].c_str()), widest = std::atof(f[3].c_str());
            double size = base;
            if (language != own) {
                for (const std::string& key : split(f[1], ',')) {
                    std::string value;
                    if (!word(key, value)) return false;
                    const double w = measure(fonts_[li], base, f.size() == 5, value);
                    // Ink width is taken to grow in proportion to font size. With base 40 and max
                    // 200, a word 270 pixels wide gives 40 * 200 / 270 = 29.6, rounded down to 29
                    // to stay inside. The smallest size over all the keys wins, so the words
                    // sharing the token get one size.
                    if (w > widest) size = std::min(size, std::floor(base * widest / w));
                }
            }
            into += language == own ? f[2] : number(size);
        } else if (f[0] == "anchor" && f.size() == 1) {
            into += rtl ? "end" : "start";
        } else if (f[0] == "x" && f.size() == 3) {
            // Mirrors the position within the width: {{x:20:300}} gives 20 from left to right and
            // 280.0 from right to left. It belongs with the anchor token, whose "end" makes the
            // text finish at that point.
            into += rtl ? number(std::atof(f[2].c_str()) - std::atof(f[1].c_str())) : f[1];
        } else {
            into += "{{" + token + "}}";  // a colour token, filled later
        }
        return true;
    });
}
