// The play-script parser; see ScriptCommand.h.
#include "play/ScriptCommand.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>  // strtod: numbers must be whole words

#include "play/TestHost.h"

namespace {

bool toNumber(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(word.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    out = float(v);
    return true;
}

// An offset word after a path: "+DX,DY" or "-DX,DY".
bool isOffset(const std::string& word) {
    return word.size() > 1 && (word[0] == '+' || word[0] == '-') && word.find(',') != std::string::npos;
}

bool readOffset(const std::string& word, engine::Vec2& out) {
    const size_t start = word[0] == '+' ? 1 : 0;  // strtod reads a minus sign itself
    const size_t comma = word.find(',');
    float dx = 0.f, dy = 0.f;
    if (!toNumber(word.substr(start, comma - start), dx) || !toNumber(word.substr(comma + 1), dy)) return false;
    out = engine::Vec2(dx, dy);
    return true;
}

// Reads a point at words[i]: "@PATH" with an optional "+DX,DY" (one or two
// words) or "X Y" (two). Advances i.
bool readPoint(const std::vector<std::string>& words, size_t& i, ScriptPoint& out, std::string& error) {
    if (i >= words.size()) {
        error = "needs a point (X Y or @PATH)";
        return false;
    }
    const std::string& w = words[i];
    if (!w.empty() && w[0] == '@') {
        std::string why;
        out.path = NodePath::parse(w.substr(1), &why);
        if (!out.path) {
            error = "bad node path '" + w + "': " + why;
            return false;
        }
        out.text = w;
        ++i;
        if (i < words.size() && isOffset(words[i])) {
            if (!readOffset(words[i], out.offset)) {
                error = "bad offset '" + words[i] + "' (+DX,DY)";
                return false;
            }
            out.text += " " + words[i];
            ++i;
        }
        return true;
    }
    float x = 0.f, y = 0.f;
    if (i + 1 >= words.size() || !toNumber(w, x) || !toNumber(words[i + 1], y)) {
        error = "'" + w + "' is not a point (X Y or @PATH)";
        return false;
    }
    out.point = engine::Vec2(x, y);
    out.text = w + " " + words[i + 1];
    i += 2;
    return true;
}

ScriptParseResult failure(int line, const std::string& why) {
    ScriptParseResult r;
    r.ok = false;
    r.errorLine = line;
    r.error = (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + why;
    return r;
}

struct TouchWord {
    const char* word;
    ScriptOp op;
};
constexpr TouchWord kTouchWords[] = {
    {"tap", ScriptOp::Tap}, {"down", ScriptOp::Down}, {"move", ScriptOp::Move}, {"up", ScriptOp::Up}};

}  // namespace

bool ScriptParser::splitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n || line[i] == '#') break;
        std::string word;
        bool quoted = false;
        while (i < n && (quoted || !blank(line[i]))) {
            if (line[i] == '"') {
                quoted = !quoted;
            } else {
                word += line[i];
            }
            ++i;
        }
        if (quoted) return false;
        words.push_back(word);
    }
    return true;
}

ScriptParseResult ScriptParser::parseLine(const std::string& line, int lineNumber) {
    std::vector<std::string> words;
    if (!splitWords(line, words)) return failure(lineNumber, "a quote is not closed");
    ScriptParseResult result;
    if (words.empty()) return result;

    ScriptCommand c;
    c.line = lineNumber;
    const std::string& verb = words[0];
    size_t i = 1;
    std::string error;

    auto seconds = [&](const char* what) {
        if (i >= words.size() || !toNumber(words[i], c.seconds) || c.seconds < 0.f) {
            error = std::string(what) + " needs SECONDS (a number, 0 or more)";
            return false;
        }
        ++i;
        return true;
    };

    bool known = false;
    for (const TouchWord& t : kTouchWords) {
        if (verb != t.word) continue;
        known = true;
        c.op = t.op;
        if (!readPoint(words, i, c.from, error)) return failure(lineNumber, verb + " " + error);
        if (c.op == ScriptOp::Move && i < words.size()) {  // move P1 P2 SECONDS
            c.op = ScriptOp::MoveAlong;
            if (!readPoint(words, i, c.to, error)) return failure(lineNumber, "move " + error);
            if (!seconds("move")) return failure(lineNumber, error);
        }
    }
    if (known) {
    } else if (verb == "wait") {
        c.op = ScriptOp::Wait;
        if (!seconds("wait")) return failure(lineNumber, error);
    } else if (verb == "drag") {
        c.op = ScriptOp::Drag;
        if (!readPoint(words, i, c.from, error)) return failure(lineNumber, "drag " + error);
        if (!readPoint(words, i, c.to, error)) return failure(lineNumber, "drag " + error);
        if (!seconds("drag")) return failure(lineNumber, error);
    } else if (verb == "back") {
        c.op = ScriptOp::Back;
    } else if (verb == "host") {
        c.op = ScriptOp::Host;
        if (i >= words.size()) return failure(lineNumber, "host needs an EVENT");
        c.event = words[i++];
        if (!TestHost::scriptEvent(c.event)) return failure(lineNumber, "unknown host event '" + c.event + "'");
        const bool takesArgument = c.event == "app-list";
        if (takesArgument) {
            if (i >= words.size()) return failure(lineNumber, "host app-list needs the list (\"a,b\")");
            c.argument = words[i++];
        }
        // A late callback, or one from another thread, as a misbehaving host sends them.
        if (i < words.size() && words[i] == "after") {
            ++i;
            if (i >= words.size() || !toNumber(words[i], c.after) || c.after < 0.f)
                return failure(lineNumber, "host ... after needs SECONDS (a number, 0 or more)");
            ++i;
        }
        if (i < words.size() && words[i] == "from-thread") {
            c.fromThread = true;
            ++i;
        }
    } else if (verb == "shot" || verb == "dump") {
        c.op = verb == "shot" ? ScriptOp::Shot : ScriptOp::Dump;
        if (i >= words.size() || words[i].empty()) return failure(lineNumber, verb + " needs a FILE");
        c.file = words[i++];
    } else {
        return failure(lineNumber, "unknown command '" + verb + "'");
    }
    if (i < words.size()) return failure(lineNumber, verb + ": unexpected '" + words[i] + "'");
    result.commands.push_back(std::move(c));
    return result;
}

ScriptParseResult ScriptParser::parse(const std::string& text) {
    ScriptParseResult all;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ++lineNumber;
        ScriptParseResult one = parseLine(line, lineNumber);
        if (!one.ok) return one;
        for (ScriptCommand& c : one.commands) all.commands.push_back(std::move(c));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return all;
}
