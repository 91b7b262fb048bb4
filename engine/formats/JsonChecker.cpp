/*
 * Looks up JSON members, checks their type and clamps or copies them out, on top of RapidJSON.
 * Callers push and pop path parts around nested reads, and path() joins those parts into the place
 * that a message names. A getter's false does not tell an absent member from a wrong one, so a
 * caller that cares asks ok(), often once after a run of reads. The error is not cleared between
 * parses, so one checker serves one document.
 */
#include "engine/formats/JsonChecker.h"

#include <cmath>

namespace engine {

bool JsonChecker::parse(const char* text, size_t length, rapidjson::Document& doc) {
    // The length bounds the read, so text needs no terminator; RapidJSON copies the strings into
    // doc, so text may go afterwards.
    doc.Parse<rapidjson::kParseIterativeFlag>(text, length);
    if (doc.HasParseError()) {
        fail(std::string("malformed JSON at byte ") + std::to_string(doc.GetErrorOffset()) + ": " +
             rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    return true;
}

void JsonChecker::fail(const std::string& what) {
    // ok() tests for an empty string, so a failure without a message must still store something or
    // it would read as success.
    if (error_.empty()) error_ = what.empty() ? std::string("invalid") : what;
}

std::string JsonChecker::path(const char* key) const {
    std::string p;
    for (const std::string& part : path_) {
        // Index parts join without a slash: "keys", "position", "[2]" and the key "frame" give
        // "keys/position[2]/frame".
        if (!p.empty() && part[0] != '[') p += '/';
        p += part;
    }
    if (key) {
        if (!p.empty()) p += '/';
        p += key;
    }
    return p;
}

float JsonChecker::clampf(double v, float lo, float hi) {
    if (!(v >= lo)) return lo;  // also catches NaN
    if (v > hi) return hi;
    return static_cast<float>(v);
}

bool JsonChecker::getNumber(const Value& obj, const char* key, double& out, double lo, double hi) {
    // FindMember may only be called on an object, so anything else counts as the member being
    // absent.
    if (!obj.IsObject()) return false;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return false;
    if (!it->value.IsNumber()) {
        fail(path(key) + ": expected a number");
        return false;
    }
    double v = it->value.GetDouble();
    if (!(v >= lo)) v = lo;
    if (v > hi) v = hi;
    out = v;
    return true;
}

bool JsonChecker::getFloat(const Value& obj, const char* key, float& out, float lo, float hi) {
    double v = 0;
    if (!getNumber(obj, key, v, lo, hi)) return false;
    out = clampf(v, lo, hi);
    return true;
}

bool JsonChecker::getInt(const Value& obj, const char* key, int& out, int lo, int hi) {
    if (!obj.IsObject()) return false;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return false;
    const Value& v = it->value;
    if (v.IsInt64()) {
        const int64_t i = v.GetInt64();
        // Compared in 64 bits before narrowing: 5000000000 with hi 1000000 gives 1000000.
        out = i < lo ? lo : (i > hi ? hi : static_cast<int>(i));
        return true;
    }
    if (v.IsNumber() && !v.IsInt64()) {
        // Whole numbers written as 3.0 are accepted; 2.5 is not an int.
        const double d = v.GetDouble();
        // Doubles below 1e15 hold whole numbers exactly. Within that bound 2e9 is clamped to hi,
        // while 1e15 and integers too big for int64 are rejected, not clamped.
        if (std::floor(d) == d && std::fabs(d) < 1e15) {
            const double c = d < lo ? lo : (d > hi ? hi : d);
            out = static_cast<int>(c);
            return true;
        }
    }
    fail(path(key) + ": expected an integer");
    return false;
}

bool JsonChecker::getBool(const Value& obj, const char* key, bool& out) {
    if (!obj.IsObject()) return false;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return false;
    if (!it->value.IsBool()) {
        fail(path(key) + ": expected true or false");
        return false;
    }
    out = it->value.GetBool();
    return true;
}

bool JsonChecker::getString(const Value& obj, const char* key, std::string& out) {
    if (!obj.IsObject()) return false;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return false;
    if (!it->value.IsString()) {
        fail(path(key) + ": expected a string");
        return false;
    }
    // The explicit length keeps any zero byte inside the string.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

bool JsonChecker::asFloat(const Value& v, float& out, float lo, float hi, const char* what) {
    if (!v.IsNumber()) {
        fail(path(what) + ": expected a number");
        return false;
    }
    out = clampf(v.GetDouble(), lo, hi);
    return true;
}

bool JsonChecker::asVec2(const Value& v, Vec2& out, float lo, float hi, const char* what) {
    // The size is tested before the elements, because indexing past the end of a RapidJSON array
    // is not allowed.
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) {
        fail(path(what) + ": expected [x, y]");
        return false;
    }
    out = Vec2(clampf(v[0].GetDouble(), lo, hi), clampf(v[1].GetDouble(), lo, hi));
    return true;
}

bool JsonChecker::getVec2(const Value& obj, const char* key, Vec2& out, float lo, float hi) {
    if (!obj.IsObject()) return false;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return false;
    return asVec2(it->value, out, lo, hi, key);
}

const JsonChecker::Value* JsonChecker::getObject(const Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return nullptr;
    if (!it->value.IsObject()) {
        fail(path(key) + ": expected an object");
        return nullptr;
    }
    // Points into the document, so it is valid only while that document lives unchanged.
    return &it->value;
}

const JsonChecker::Value* JsonChecker::getArray(const Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return nullptr;
    if (!it->value.IsArray()) {
        fail(path(key) + ": expected an array");
        return nullptr;
    }
    return &it->value;
}

}  // namespace engine
