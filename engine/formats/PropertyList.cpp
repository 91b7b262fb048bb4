/*
 * Reads XML property lists into a tree of PlistValue. readFile loads the text, parse lets pugixml
 * build the XML tree and finds the root value, and Converter walks that tree recursively. The
 * first error stops the walk, gets logged with the source name and turns the whole result into a
 * default PlistValue, so callers never see half a document. The accessors don't fail either: a
 * wrong type gives the caller's default, and a missing entry gives one shared invalid value.
 */
#include "engine/formats/PropertyList.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Lookups return references, so a miss needs an object that outlives its callers. Never destroying
// it keeps those references valid during static destruction as well.
const PlistValue& invalidValue() {
    static const PlistValue* value = new PlistValue();  // shared, never destroyed
    return *value;
}

// All character data of an element (text and CDATA pieces joined).
std::string elementText(const pugi::xml_node& node) {
    std::string out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

// Used for numbers, dates and data, where layout whitespace carries no meaning. Strings and dict
// keys are taken untrimmed.
std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Turns the XML tree into values; remembers the first error.
class Converter {
public:
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Returning early once failed lets the recursion unwind without more work. The placeholder
    // values produced on the way are discarded by the containers above and finally by parse.
    PlistValue convert(const pugi::xml_node& node, int depth) {
        if (failed()) return PlistValue();
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) return convertDict(node, depth);
        if (std::strcmp(name, "array") == 0) return convertArray(node, depth);
        if (std::strcmp(name, "string") == 0) return PlistValue::makeString(elementText(node));
        if (std::strcmp(name, "real") == 0) return convertReal(node);
        if (std::strcmp(name, "integer") == 0) return convertInteger(node);
        if (std::strcmp(name, "true") == 0) return PlistValue::makeBool(true);
        if (std::strcmp(name, "false") == 0) return PlistValue::makeBool(false);
        if (std::strcmp(name, "date") == 0) return PlistValue::makeDate(trimmed(elementText(node)));
        if (std::strcmp(name, "data") == 0) return PlistValue::makeData(trimmed(elementText(node)));
        fail(std::string("unknown element <") + name + ">");
        return PlistValue();
    }

private:
    void fail(const std::string& reason) {
        // Later failures are only consequences of the first, so the first reason is the one kept
        // for the log.
        if (error_.empty()) error_ = reason;
    }

    // Bounds the recursion, so a deeply nested document ends in an error instead of exhausting the
    // stack. Only dicts and arrays call it; the root has depth 0, so kMaxDepth nested containers
    // are accepted and one more is refused.
    bool enter(int depth) {
        if (depth >= PropertyList::kMaxDepth) {
            fail("nesting deeper than " + std::to_string(PropertyList::kMaxDepth) + " levels");
            return false;
        }
        return true;
    }

    PlistValue convertDict(const pugi::xml_node& node, int depth) {
        if (!enter(depth)) return PlistValue();
        PlistValue dict = PlistValue::makeDict();
        pugi::xml_node child = node.first_child();
        // Steps over comments and stray text between elements, starting with the node it is given.
        auto nextElement = [](pugi::xml_node n) {
            while (n && n.type() != pugi::node_element) n = n.next_sibling();
            return n;
        };
        for (child = nextElement(child); child && !failed(); child = nextElement(child.next_sibling())) {
            if (std::strcmp(child.name(), "key") != 0) {
                fail(std::string("<") + child.name() + "> in a dict where a <key> was expected");
                break;
            }
            const std::string key = elementText(child);
            pugi::xml_node value = nextElement(child.next_sibling());
            if (!value) {
                fail("key '" + key + "' has no value");
                break;
            }
            // convert would reject a <key> as an unknown element anyway; checking here lets the
            // message name the key that lacks its value.
            if (std::strcmp(value.name(), "key") == 0) {
                fail("key '" + key + "' is followed by another key");
                break;
            }
            // A repeated key goes through set, so the later value replaces the earlier one.
            dict.set(key, convert(value, depth + 1));
            // Moves on to the value, so the loop's next step starts after the pair and not at the
            // value itself.
            child = value;
        }
        return failed() ? PlistValue() : dict;
    }

    PlistValue convertArray(const pugi::xml_node& node, int depth) {
        if (!enter(depth)) return PlistValue();
        PlistValue array = PlistValue::makeArray();
        for (pugi::xml_node c = node.first_child(); c && !failed(); c = c.next_sibling())
            if (c.type() == pugi::node_element) array.append(convert(c, depth + 1));
        return failed() ? PlistValue() : array;
    }

    PlistValue convertReal(const pugi::xml_node& node) {
        const std::string text = trimmed(elementText(node));
        if (text.empty()) return PlistValue::makeReal(0.0);
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(text.c_str(), &end);
        // The whole text must be consumed: "1.5x" stops at the x and is refused.
        if (end == text.c_str() || *end != '\0') {
            fail("'" + text + "' is not a real number");
            return PlistValue();
        }
        // Catches overflow such as "1e999", which strtod returns as infinity, and also the words
        // "inf" and "nan", which it accepts.
        if (!std::isfinite(v)) {
            fail("'" + text + "' is not a finite number");
            return PlistValue();
        }
        return PlistValue::makeReal(v);
    }

    PlistValue convertInteger(const pugi::xml_node& node) {
        const std::string text = trimmed(elementText(node));
        if (text.empty()) return PlistValue::makeInteger(0);
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old ERANGE would look like a
        // new one.
        errno = 0;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        if (end != text.c_str() && *end == '\0') {
            // On overflow strtoll returns the nearest limit. Without this test
            // "9223372036854775808" would quietly become one less.
            if (errno == ERANGE) {
                fail("integer '" + text + "' is out of range");
                return PlistValue();
            }
            return PlistValue::makeInteger(v);
        }
        // Some editors write "3.0" into an <integer>: read it, truncated.
        errno = 0;
        const double d = std::strtod(text.c_str(), &end);
        // The limit lies just under 2^63 (about 9.223e18), because casting a larger double to
        // int64_t is undefined. "3.9" passes and becomes 3, "-3.9" becomes -3.
        if (end == text.c_str() || *end != '\0' || !std::isfinite(d) || std::fabs(d) >= 9.2e18) {
            fail("'" + text + "' is not an integer");
            return PlistValue();
        }
        return PlistValue::makeInteger(static_cast<int64_t>(d));
    }

    std::string error_;
};

}  // namespace

// ---------------------------------------------------------------------------
// PlistValue

PlistValue PlistValue::makeDict() {
    PlistValue v;
    v.type_ = Type::Dict;
    return v;
}
PlistValue PlistValue::makeArray() {
    PlistValue v;
    v.type_ = Type::Array;
    return v;
}
PlistValue PlistValue::makeString(std::string text) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(text);
    return v;
}
PlistValue PlistValue::makeReal(double value) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = value;
    return v;
}
PlistValue PlistValue::makeInteger(int64_t value) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = value;
    return v;
}
PlistValue PlistValue::makeBool(bool value) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = value;
    return v;
}
// Dates and data are kept as plain text under their own type tag; nothing here checks or decodes
// them.
PlistValue PlistValue::makeDate(std::string text) {
    PlistValue v = makeString(std::move(text));
    v.type_ = Type::Date;
    return v;
}
PlistValue PlistValue::makeData(std::string text) {
    PlistValue v = makeString(std::move(text));
    v.type_ = Type::Data;
    return v;
}

// Numbers and booleans are not formatted as text; they give def.
std::string PlistValue::asString(const std::string& def) const {
    return (type_ == Type::String || type_ == Type::Date || type_ == Type::Data) ? text_ : def;
}

// Strings are not parsed and give def. Integers beyond 2^53 may lose their lowest digits in the
// conversion.
double PlistValue::asReal(double def) const {
    switch (type_) {
        case Type::Real: return real_;
        case Type::Integer: return static_cast<double>(integer_);
        case Type::Bool: return bool_ ? 1.0 : 0.0;
        default: return def;
    }
}

int64_t PlistValue::asInteger(int64_t def) const {
    switch (type_) {
        case Type::Integer: return integer_;
        case Type::Real:
            // Same bound as in convertInteger: NaN, infinity and values too large for the cast
            // give def, the rest is cut towards zero.
            return (std::isfinite(real_) && std::fabs(real_) < 9.2e18) ? static_cast<int64_t>(real_) : def;
        case Type::Bool: return bool_ ? 1 : 0;
        default: return def;
    }
}

bool PlistValue::asBool(bool def) const {
    switch (type_) {
        case Type::Bool: return bool_;
        case Type::Integer: return integer_ != 0;
        case Type::Real: return real_ != 0.0;
        default: return def;
    }
}

// Chained lookups need no checks in between: a missing key yields the invalid value, and looking
// up in that yields it again. The reference points into this value's storage, so don't hold on to
// it across a set.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (type_ != Type::Dict) return invalidValue();
    auto it = index_.find(key);
    return it == index_.end() ? invalidValue() : items_[it->second];
}

bool PlistValue::hasKey(const std::string& key) const { return type_ == Type::Dict && index_.count(key) != 0; }

// Works on dicts too, where the index follows the order in which keys were first set.
const PlistValue& PlistValue::at(size_t index) const {
    return index < items_.size() ? items_[index] : invalidValue();
}

// index_ maps a key to its position, and keys_ and items_ run in parallel. Setting a, b and then a
// again leaves the order a, b with a's new value. On anything but a dict the call does nothing.
void PlistValue::set(const std::string& key, PlistValue value) {
    if (type_ != Type::Dict) return;
    auto it = index_.find(key);
    if (it != index_.end()) {
        items_[it->second] = std::move(value);
        return;
    }
    // Must come before the push_back, while items_.size() is still the position the new value will
    // take.
    index_.emplace(key, items_.size());
    keys_.push_back(key);
    items_.push_back(std::move(value));
}

void PlistValue::append(PlistValue value) {
    if (type_ != Type::Array) return;
    items_.push_back(std::move(value));
}

// ---------------------------------------------------------------------------
// PropertyList

PlistValue PropertyList::readFile(const std::string& name) {
    std::string text;
    if (!FileUtils::getInstance().getContents(name, text)) {
        log("PropertyList: cannot read %s", name.c_str());
        return PlistValue();
    }
    return parse(text, name);
}

PlistValue PropertyList::parse(const std::string& text, const std::string& sourceName) {
    return parse(text.data(), text.size(), sourceName);
}

PlistValue PropertyList::parse(const char* data, size_t size, const std::string& sourceName) {
    pugi::xml_document doc;
    // No entity expansion beyond the XML built-ins; pugixml never fetches anything.
    const pugi::xml_parse_result result =
        doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        log("PropertyList: %s is malformed: %s at byte %lld", sourceName.c_str(), result.description(),
            static_cast<long long>(result.offset));
        return PlistValue();
    }
    // Skips the XML declaration, doctype and comments in front of the root.
    pugi::xml_node root = doc.document_element();
    if (!root) {
        log("PropertyList: %s is malformed: no root element", sourceName.c_str());
        return PlistValue();
    }
    // <plist> wraps one value; a bare value as the root is read too.
    if (std::strcmp(root.name(), "plist") == 0) {
        // Only the first element inside <plist> is read; further ones are ignored.
        pugi::xml_node inner = root.first_child();
        while (inner && inner.type() != pugi::node_element) inner = inner.next_sibling();
        if (!inner) {
            log("PropertyList: %s is malformed: <plist> holds no value", sourceName.c_str());
            return PlistValue();
        }
        root = inner;
    }
    Converter converter;
    PlistValue value = converter.convert(root, 0);
    // Asks the converter rather than looking at value, which can't tell an error from a legitimate
    // result.
    if (converter.failed()) {
        log("PropertyList: %s is malformed: %s", sourceName.c_str(), converter.error().c_str());
        return PlistValue();
    }
    return value;
}

}  // namespace engine
