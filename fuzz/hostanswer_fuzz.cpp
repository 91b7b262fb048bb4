// The host's text answers on arbitrary bytes: the number in a banner height
// or language answer, and the installed-app list joined by ",".
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/HostAnswer.h"
#include "engine/base/Log.h"
#include "state/TikoData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string answer(reinterpret_cast<const char*>(data), size);
    // Whatever came in, a number read lies in the range asked for.
    if (std::optional<int> height = readHostInteger(answer, 0, 300))
        if (*height < 0 || *height > 300) __builtin_trap();
    readHostInteger(answer, INT_MIN, INT_MAX);
    // The app list: no empty entries, and never more bytes than came in.
    size_t total = 0;
    for (const std::string& app : TikoData::getInstance()->getStringVector(answer, ",")) {
        if (app.empty()) __builtin_trap();
        total += app.size();
    }
    if (total > size) __builtin_trap();
    return 0;
}
