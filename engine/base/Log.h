// The debug log: one line per call, to stderr on the desktop (or to a sink that
// tests and the platform install). Text from outside goes in as an argument,
// never as the format.
#pragma once

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where lines go; an empty function restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
