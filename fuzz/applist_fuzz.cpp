// The promotion feed's list-answer parser on arbitrary bytes. The parser is
// compiled into this target from its source, so it is instrumented with the
// fuzzer without the rest of the game.
#include <cstddef>
#include <cstdint>

#include "src/promo/AppListParser.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AppListParse parsed = parseAppList(reinterpret_cast<const char*>(data), size);
    // Whatever came in, what comes out holds together.
    if (!parsed.isJson && !parsed.apps.empty()) __builtin_trap();
    if (parsed.isJson && !parsed.error.empty()) __builtin_trap();
    size_t total = 0;
    for (const PromoAppFields& app : parsed.apps) total += packageNameOf(app.link).size() + app.name.size();
    return total == size_t(-1) ? 1 : 0;
}
