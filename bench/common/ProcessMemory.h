// The process's own memory as the benchmarks read it: resident now and the
// peak so far, in kilobytes (Linux). Header-only.
#pragma once

#include <sys/resource.h>  // getrusage for the peak resident size
#include <unistd.h>        // sysconf for the page size

#include <cstdio>

namespace processmemory {

// Resident now, from /proc/self/statm; 0 when it cannot be read.
inline long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The peak resident size so far (what /usr/bin/time -v reports).
inline long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // kilobytes on Linux
}

}  // namespace processmemory
