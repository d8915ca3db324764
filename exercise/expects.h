#pragma once

#include <cstdio>
#include <cstdlib>

namespace exercise {

// A broken precondition is a programming error: say which and stop, in every build. Not an
// exception: the window calls the exercise from Qt's slots, and an exception must not unwind
// through Qt's event loop.
inline void Expects(bool condition, const char *what) {
    if (condition)
        return;
    std::fprintf(stderr, "relfreq: programming error: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace exercise
