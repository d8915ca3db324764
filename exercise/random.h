#pragma once
// The one pseudo-random generator of the process.
//
// The engine is the 32-bit Mersenne Twister, whose output the C++ standard fixes
// bit for bit, and the range reduction is our own: standard distributions differ
// between libraries, and one seed must give the same variants everywhere.

#include <cstdint>

namespace exercise {

void SeedRandom(std::uint32_t seed);

// A uniformly distributed value in 0..n-1; n must be positive (see expects.h).
std::int32_t RandomBelow(std::int32_t n);

} // namespace exercise
