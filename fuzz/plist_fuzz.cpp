// Fuzz target: the property-list reader from raw bytes. Walks whatever tree
// comes back through every typed read, so bad values reach the getters too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/formats/PropertyList.h"

namespace {
size_t walk(const engine::PlistValue& v, int depth) {
    size_t n = 1;
    (void)v.asString("d");
    (void)v.asReal(1.5);
    (void)v.asInteger(7);
    (void)v.asBool(true);
    if (depth > engine::PropertyList::kMaxDepth + 2) return n;  // the reader never nests deeper
    for (size_t i = 0; i < v.size(); ++i) n += walk(v.at(i), depth + 1);
    for (const std::string& k : v.keys()) n += v.hasKey(k) ? walk(v[k], depth + 1) : 0;
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const engine::PlistValue v =
        engine::PropertyList::parse(reinterpret_cast<const char*>(data), size, "fuzz.plist");
    walk(v, 0);
    return 0;
}
