// Numbers in the host's answers; see HostAnswer.h.
#include "bridge/HostAnswer.h"

#include <cerrno>
#include <cstdlib>  // strtol: atoi's reading, with an overflow reported

std::optional<int> readHostInteger(const std::string& answer, int lowest, int highest) {
    const char* text = answer.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < lowest || value > highest) return std::nullopt;
    return static_cast<int>(value);
}
