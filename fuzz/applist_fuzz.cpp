// The promotion feed's list-answer parser on arbitrary bytes. The parser is
// compiled into this target from its source, so it is instrumented with the
// fuzzer without the rest of the game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/promo/AppListParser.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AppListParse parsed = parseAppList(reinterpret_cast<const char*>(data), size);
    // Whatever came in, what comes out holds together.
    if (!parsed.isJson && !parsed.apps.empty()) __builtin_trap();
    if (parsed.isJson && !parsed.error.empty()) __builtin_trap();
    size_t total = 0;
    std::vector<std::string> installed;  // every third app counts as installed
    for (size_t i = 0; i < parsed.apps.size(); ++i) {
        const PromoAppFields& app = parsed.apps[i];
        total += packageNameOf(app.link).size() + app.name.size();
        if (i % 3 == 0) installed.push_back(packageNameOf(app.link));
    }
    // The choice keeps at most what it is asked for, and accounts for every app.
    const size_t offered = parsed.apps.size();
    const AppListChoice choice = chooseApps(parsed.apps, installed, 6);
    if (choice.kept.size() > 6) __builtin_trap();
    if (choice.kept.size() + choice.noImage + choice.installed + choice.sameLink + choice.pastLimit != offered)
        __builtin_trap();
    return total == size_t(-1) ? 1 : 0;
}
