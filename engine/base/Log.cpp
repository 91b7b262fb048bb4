/*
 * Formats each message into a fixed buffer, then hands it to the installed sink or the platform's
 * default output, under one mutex shared with setLogSink().
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>  // stderr goes nowhere in an app: the lines go to logcat

#include "engine/base/AppIdentity.h"
#endif

namespace engine {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void log(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Cuts a longer message to 1023 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        // Runs with the mutex held, so a sink must not call log() or setLogSink() itself.
        sink()(buffer);
    } else {
#ifdef __ANDROID__
        __android_log_write(ANDROID_LOG_INFO, getAppIdentity().dataFolder.c_str(), buffer);  // tagged with the app's name
#else
        std::fprintf(stderr, "%s\n", buffer);
#endif
    }
}

void setLogSink(std::function<void(const std::string&)> s) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(s);
}

}  // namespace engine
