#pragma once

#include <cstdint>

namespace exercise {

// The low 32 bits of the high-resolution clock, or of the milliseconds since the
// system started where no such clock is available.
std::uint32_t ClockSeed();

} // namespace exercise
