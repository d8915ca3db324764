#include "random.h"

#include "expects.h"

#include <limits>
#include <random>

namespace exercise {
namespace {

std::mt19937 &Engine() {
    static std::mt19937 engine; // default seed until the window seeds it from the clock
    return engine;
}

} // namespace

void SeedRandom(std::uint32_t seed) {
    Engine().seed(seed);
}

std::int32_t RandomBelow(std::int32_t n) {
    Expects(n > 0, "RandomBelow: range must be positive");
    // Reject the top partial block of the 2^32 outputs so that every value is equally likely.
    const std::uint64_t range = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
    const std::uint64_t bound = static_cast<std::uint64_t>(n);
    const std::uint64_t limit = range - range % bound;
    std::uint64_t value;
    do {
        value = Engine()();
    } while (value >= limit);
    return static_cast<std::int32_t>(value % bound);
}

} // namespace exercise
