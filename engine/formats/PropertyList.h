// Reads XML property lists (the files particle editors write, and any other
// plist) into PlistValue, a small tree of dictionaries, arrays and scalars.
// Design note: the reader is strict about structure and lenient about text:
// a dict key without a value, an unknown element or a number that does not
// parse makes the whole file invalid (one log line naming the file and the
// reason), while an empty <integer/> or <real/> reads as 0. See
// docs/property-list.md.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { Invalid, Dict, Array, String, Real, Integer, Bool, Date, Data };

    PlistValue() = default;  // invalid
    static PlistValue makeDict();
    static PlistValue makeArray();
    static PlistValue makeString(std::string text);
    static PlistValue makeReal(double value);
    static PlistValue makeInteger(int64_t value);
    static PlistValue makeBool(bool value);
    static PlistValue makeDate(std::string text);  // kept as its text
    static PlistValue makeData(std::string text);  // kept as its base64 text

    // --- Type checks ----------------------------------------------------------
    Type getType() const { return type_; }
    bool isValid() const { return type_ != Type::Invalid; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Real || type_ == Type::Integer; }
    bool isBool() const { return type_ == Type::Bool; }

    // --- Typed reads; the default when the value is of another kind ----------
    // String, date and data values give their text.
    std::string asString(const std::string& def = "") const;
    // Real and integer values; a bool gives 0 or 1.
    double asReal(double def = 0.0) const;
    // Integer values; a real is truncated towards zero when it fits.
    int64_t asInteger(int64_t def = 0) const;
    // Bool values; a number gives "not zero".
    bool asBool(bool def = false) const;

    // --- Containers ------------------------------------------------------------
    // Entries of a dict or an array; 0 for scalars.
    size_t size() const { return items_.size(); }
    // A dict's entry, or a shared invalid value when missing or not a dict.
    const PlistValue& operator[](const std::string& key) const;
    bool hasKey(const std::string& key) const;
    // An array's (or dict's) entry in file order, or the invalid value.
    const PlistValue& at(size_t index) const;
    // A dict's keys in file order.
    const std::vector<std::string>& keys() const { return keys_; }

    // Dict entries by key, for reading files: the default when the key is
    // missing or holds another kind.
    double getReal(const std::string& key, double def) const { return (*this)[key].asReal(def); }
    int64_t getInteger(const std::string& key, int64_t def) const { return (*this)[key].asInteger(def); }
    bool getBool(const std::string& key, bool def) const { return (*this)[key].asBool(def); }
    std::string getString(const std::string& key, const std::string& def) const {
        return (*this)[key].asString(def);
    }

    // --- Building ----------------------------------------------------------------
    // Sets a dict entry; a key given twice keeps the last value. Ignored on non-dicts.
    void set(const std::string& key, PlistValue value);
    // Appends to an array. Ignored on non-arrays.
    void append(PlistValue value);

private:
    Type type_ = Type::Invalid;
    std::string text_;
    double real_ = 0.0;
    int64_t integer_ = 0;
    bool bool_ = false;
    std::vector<PlistValue> items_;                  // dict values or array entries, in file order
    std::vector<std::string> keys_;                  // dict keys, parallel to items_
    std::unordered_map<std::string, size_t> index_;  // dict key -> position in items_
};

class PropertyList {
public:
    // Deepest nesting of dicts and arrays accepted; deeper files are malformed.
    static constexpr int kMaxDepth = 64;

    // Reads a file found through the search paths. Invalid value (and a log
    // line naming the file) when it is missing or malformed.
    static PlistValue readFile(const std::string& name);
    // Parses text; sourceName only names the input in log lines.
    static PlistValue parse(const std::string& text, const std::string& sourceName = "<memory>");
    static PlistValue parse(const char* data, size_t size, const std::string& sourceName = "<memory>");
};

}  // namespace engine
