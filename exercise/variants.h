#pragma once
// The exercise state and the drawing of variants.
//
// Four athletes fire 100 shots each; a variant gives every athlete 61..100 hits.
// The state is process-wide and lives for the run: the window seeds the generator
// once, draws a variant per click, and the answers (answers.h) read the counts.

#include <array>
#include <cstdint>
#include <string>

namespace exercise {

inline constexpr int AthleteCount = 4;

// Hits of athletes 1..4 (table rows top to bottom) in the variant on screen.
extern std::int32_t Hits1;
extern std::int32_t Hits2;
extern std::int32_t Hits3;
extern std::int32_t Hits4;
// The number the next variant drawn will be shown with.
extern std::int32_t VariantNo;

struct VariantTexts {
    std::array<std::string, AthleteCount> hits; // athletes 1..4, plain decimal digits
    std::string caption;                        // "вариант N"
};

// The hits of athlete 1..4; any other number is a programming error that stops the program.
std::int32_t HitsOf(int athlete);

// Seeds the generator from the clock (see clock_seed.h).
void SeedGenerator();

// Draws the four counts in athlete order, one draw each, and moves VariantNo on.
// VariantNo stops at its largest value instead of overflowing, so it never goes down.
VariantTexts NewVariant();

} // namespace exercise
