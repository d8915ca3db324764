#pragma once
// The clock and the memory figure every benchmark program reports, with nothing but the C
// library, so that the bare Xlib program can share them too.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Monotonic clock in nanoseconds, the same clock the launcher reads.
inline long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The process's peak resident set so far, in KiB (VmHWM); -1 if unreadable.
inline long peakRssKib() {
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}
