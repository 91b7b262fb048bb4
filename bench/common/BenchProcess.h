// What the game's benchmarks read about their own process: clocks, resident
// memory, a scratch folder, and a child process of the bench itself whose
// printed lines come back as a string. A bench that wants one page's memory
// apart from another's runs each page in a child; Linux only (/proc, fork).
// Header-only.
#pragma once

#include <stdlib.h>        // mkdtemp, setenv
#include <sys/resource.h>  // getrusage for the peak resident size
#include <sys/wait.h>
#include <time.h>          // clock_gettime: wall clock and the thread's own CPU time
#include <unistd.h>        // fork, execv, pipe, sysconf

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace gamebench {

// --- Clocks ----------------------------------------------------------------------

inline double wallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The calling thread's CPU time: what the main thread itself spent, whatever
// else the machine is busy with.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time of every thread of the process since it started, user and system.
inline double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// --- Memory ------------------------------------------------------------------------

inline long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // kilobytes on Linux
}

// --- Files and processes --------------------------------------------------------------

// A new folder under the temporary folder; "" when it cannot be made.
inline std::string tempDir(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

inline std::string selfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Runs this bench again as `self args...` with the variables env set, and
// returns what it printed; "" when it could not start or did not exit 0.
inline std::string runChild(const std::vector<std::string>& args,
                            const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const std::string self = selfPath();
    int fds[2];
    if (pipe(fds) != 0) return "";
    std::fflush(stdout);  // the child must not print the parent's buffered lines again
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return "";
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        for (const auto& [name, value] : env) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(self.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    return out;
}

}  // namespace gamebench
