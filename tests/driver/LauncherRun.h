// Runs the launcher built beside the tests as a child process, headless with
// the dummy audio driver, and collects everything it printed.
#pragma once

#include <sys/wait.h>  // WIFEXITED, WEXITSTATUS

#include <cstdio>
#include <string>

namespace launcher_run {

// Under the sanitizers the leak checker stops every thread at exit, the GL
// driver's idle workers among them, and on a loaded machine its tracer has
// been seen to crash doing so. That is the checker failing, not the game, so
// such a run is played once more. A leak it reports, or any other failure,
// stands.
inline bool leakCheckerCrashed(const std::string& output) {
    return output.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
}

// Returns the launcher's exit code, or -1 when it could not be started or did
// not exit normally. arguments follow the launcher's path on a shell line.
inline int run(const std::string& arguments, std::string& output) {
    const std::string command = "SDL_AUDIODRIVER=dummy '" + std::string(SALON_LAUNCHER) + "' " + arguments + " 2>&1";
    int status = -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        output.clear();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        status = ::pclose(pipe);
        if (!leakCheckerCrashed(output)) break;
        std::fprintf(stderr, "the leak checker crashed at the launcher's exit; running it once more:\n%s",
                     output.c_str());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace launcher_run
