/*
 * Keeps the four hit counts and the variant number, and replaces the counts on each draw. Reading
 * and writing both go through HitsSlot(), which checks the athlete number. Unless SeedGenerator()
 * runs first, the draws repeat the engine's default sequence.
 */
#include "variants.h"

#include "clock_seed.h"
#include "expects.h"
#include "random.h"

#include <limits>

namespace exercise {

std::int32_t Hits1 = 0;
std::int32_t Hits2 = 0;
std::int32_t Hits3 = 0;
std::int32_t Hits4 = 0;
std::int32_t VariantNo = 1;

namespace {

constexpr std::int32_t FewestHits = 61;
constexpr std::int32_t HitValues = 40; // 61..100

std::int32_t &HitsSlot(int athlete) {
    Expects(athlete >= 1 && athlete <= AthleteCount, "athlete number must be 1..4");
    switch (athlete) {
    case 1:
        return Hits1;
    case 2:
        return Hits2;
    case 3:
        return Hits3;
    default:
        return Hits4;
    }
}

} // namespace

std::int32_t HitsOf(int athlete) {
    return HitsSlot(athlete);
}

void SeedGenerator() {
    SeedRandom(ClockSeed());
}

VariantTexts NewVariant() {
    VariantTexts texts;
    for (int athlete = 1; athlete <= AthleteCount; ++athlete) {
        // RandomBelow(40) gives 0..39, so the sum is 61..100.
        const std::int32_t hits = RandomBelow(HitValues) + FewestHits;
        HitsSlot(athlete) = hits;
        texts.hits[static_cast<std::size_t>(athlete - 1)] = std::to_string(hits);
    }
    // The caption takes the number before it moves on: the first call shows 1 and leaves 2.
    texts.caption = "вариант " + std::to_string(VariantNo);
    if (VariantNo < std::numeric_limits<std::int32_t>::max())
        ++VariantNo;
    return texts;
}

} // namespace exercise
