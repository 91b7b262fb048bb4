// Runs the launcher built beside the tests as a child process, headless with
// the dummy audio driver, and collects everything it printed.
//
// Under the sanitizers the launcher's own exit is not leak-checked. At exit
// the leak checker stops every thread and reads their thread-local storage,
// the GL driver's idle workers among them, and in some builds its tracer
// crashes there every time ("Tracer caught signal 11"); which builds depends
// on where they lie, not on the game. The same game code is leak-checked in
// the driver tests, which play the whole demo in their own process. Address
// and undefined-behaviour checks stay on in the launcher.
#pragma once

#include <sys/wait.h>  // WIFEXITED, WEXITSTATUS

#include <cstdio>
#include <string>

namespace launcher_run {

// Returns the launcher's exit code, or -1 when it could not be started or did
// not exit normally. arguments follow the launcher's path on a shell line.
// With timeoutSeconds, a launcher still running then is killed: exit code 124.
// wrapper, if any, comes first on the line (variables, a tracer) and ends in a blank.
inline int run(const std::string& arguments, std::string& output, int timeoutSeconds = 0,
               const std::string& wrapper = std::string()) {
    const std::string limit = timeoutSeconds > 0 ? "timeout -k 5 " + std::to_string(timeoutSeconds) + " " : "";
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                "SDL_AUDIODRIVER=dummy " +
                                wrapper + limit + "'" + std::string(SALON_LAUNCHER) + "' " + arguments + " 2>&1";
    output.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace launcher_run

namespace launcher_run {

// A wrapper for run(): the software renderer draws on one thread, so tests
// that play many small windows pay for the drawing, not for waking its idle
// workers.
inline const std::string kOneRenderThread = "LP_NUM_THREADS=1 ";

}  // namespace launcher_run
