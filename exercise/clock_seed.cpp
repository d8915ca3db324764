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
    // The counter fails only on hardware without one: milliseconds since the system started.
    return static_cast<std::uint32_t>(GetTickCount64());
}

#else

std::uint32_t ClockSeed() {
    // CLOCK_MONOTONIC is always there on Linux; its only failure is a bad clock id.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
                             static_cast<std::uint64_t>(now.tv_nsec);
    return static_cast<std::uint32_t>(nanoseconds);
}

#endif

} // namespace exercise
