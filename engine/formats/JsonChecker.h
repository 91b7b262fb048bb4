// Type-checked reading of JSON documents from outside. Every member is
// checked before it is read; the first thing that is wrong is kept with its
// path ("root/children[2]/position: expected [x, y]") so a loader can log
// one line naming the file and give up cleanly.
// Design note: numbers are clamped into the range the caller names before any
// conversion, so a huge value in a file can never overflow a float or an int.
#pragma once

// RapidJSON 1.1 adds an offset to its parse stack's null pointer before the
// first allocation; clang's UBSan reports that on every parse. The stack
// works either way, so that one check is turned off for RapidJSON's code
// only. Include RapidJSON through this header.
#include <istream>  // instantiated before the pragma, so it leaves them alone
#include <ostream>
#include <string>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class JsonChecker {
public:
    using Value = rapidjson::Value;

    // Parses text in RapidJSON's iterative mode (no recursion, so deep input
    // cannot overflow the stack). False, with error() set, when malformed.
    bool parse(const char* text, size_t length, rapidjson::Document& doc);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void fail(const std::string& what);  // keeps the first failure only

    // Where the reader is, for messages: push("children[2]") ... pop().
    void push(const std::string& part) { path_.push_back(part); }
    void pop() { if (!path_.empty()) path_.pop_back(); }
    std::string path(const char* key = nullptr) const;

    // Each getter: member absent -> false, out untouched; wrong type -> fail()
    // and false; otherwise out is set and the result is true.
    bool getNumber(const Value& obj, const char* key, double& out, double lo, double hi);
    bool getFloat(const Value& obj, const char* key, float& out, float lo, float hi);
    bool getInt(const Value& obj, const char* key, int& out, int lo, int hi);
    bool getBool(const Value& obj, const char* key, bool& out);
    bool getString(const Value& obj, const char* key, std::string& out);
    // [x, y] of numbers.
    bool getVec2(const Value& obj, const char* key, Vec2& out, float lo, float hi);
    const Value* getObject(const Value& obj, const char* key);  // null when absent or wrong (then failed)
    const Value* getArray(const Value& obj, const char* key);

    // Plain value conversions for array elements and the like; fail() on a
    // wrong type, naming what.
    bool asFloat(const Value& v, float& out, float lo, float hi, const char* what);
    bool asVec2(const Value& v, Vec2& out, float lo, float hi, const char* what);

    static float clampf(double v, float lo, float hi);

private:
    std::vector<std::string> path_;
    std::string error_;
};

}  // namespace engine
