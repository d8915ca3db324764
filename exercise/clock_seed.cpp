#include "clock_seed.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

namespace exercise {

#if defined(_WIN32)

std::uint32_t ClockSeed() {
    LARGE_INTEGER counter;
    if (QueryPerformanceCounter(&counter))
        return static_cast<std::uint32_t>(counter.QuadPart);
    return static_cast<std::uint32_t>(GetTickCount());
}

#else

std::uint32_t ClockSeed() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
        const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
                                 static_cast<std::uint64_t>(now.tv_nsec);
        return static_cast<std::uint32_t>(nanoseconds);
    }
#if defined(CLOCK_BOOTTIME)
    // Coarser, but counts from the system's start: milliseconds since boot.
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                          static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u);
#endif
    return 0;
}

#endif

} // namespace exercise
