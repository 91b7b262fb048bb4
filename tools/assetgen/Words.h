// The table of words (assets/art/words.json) and the filling of the word
// tokens of a picture with words, once per language.
// Design note: a picture with words is one SVG for all twelve languages. Its
// words are tokens, so the table is the only place a word is written:
//   {{w:key}}                  the word of the key in the language drawn
//   {{font:Family}}            Family in the picture's own language, else the
//                              language's font from the table
//   {{size:k1,k2:base:max[:bold]}}  base, or smaller so that the widest of
//                              those words stays within max pixels
//   {{anchor}}, {{x:v:width}}  "start" and v, or "end" and width - v for a
//                              language that reads right to left
// The picture's own language (the svg attribute data-words-language, 1 when
// absent) is drawn exactly as written, at the base sizes; it goes to the
// common tree, every other language to that language's folder.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

class Words {
public:
    bool load(const std::string& path, std::string& error);
    bool loaded() const { return !words_.empty(); }

    // True when svg has word tokens.
    static bool hasWords(const std::string& svg);
    // The language (1..12) the picture is drawn in as written.
    static int ownLanguage(const std::string& svg);
    // Fills the word tokens of svg for language (1..12); other tokens stay.
    bool fill(const std::string& svg, int language, std::string& out, std::string& error) const;

    // Width in pixels of text drawn in family at size (the ink, measured by drawing it).
    double measure(const std::string& family, double size, bool bold, const std::string& text) const;

private:
    std::vector<std::string> fonts_;  // index 0 = language 1
    std::vector<bool> rtl_;
    std::map<std::string, std::vector<std::string>> words_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, double> widths_;
};
