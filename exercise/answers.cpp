/*
 * Turns an athlete's current hit count into a rounded frequency, and a frequency into text.
 * Nothing is cached: each call reads HitsOf() anew, so the answers follow the latest variant, and
 * a new separator affects only texts formatted afterwards.
 */
#include "answers.h"

#include "variants.h"

#include <charconv>
#include <cmath>

namespace exercise {
namespace {

constexpr double Shots = 100.0;

std::string &Separator() {
    static std::string separator = ".";
    return separator;
}

} // namespace

double HitFrequency(int athlete) {
    return RoundTo2(static_cast<double>(HitsOf(athlete)) / Shots);
}

double MissFrequency(int athlete) {
    const std::int32_t misses = 100 - HitsOf(athlete);
    return RoundTo2(static_cast<double>(misses) / Shots);
}

double RoundTo2(double x) {
    // For 61 hits, 0.61 / 0.01 is rounded to 61 and scaled back to 0.61.
    const double factor = 1.0 / (10.0 * 10.0);
    // nearbyint follows the current rounding mode, which is round-half-to-even.
    return std::nearbyint(x / factor) * factor;
}

std::string FormatFrequency(double x) {
    // to_chars is locale-independent: it always writes '.', which we then replace.
    char buffer[64];
    // Fifteen digits hide the tiny binary error that scaling by 0.01 can leave, and they fit
    // easily in the buffer.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    if (const auto dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, Separator());
    return text;
}

void SetDecimalSeparator(std::string_view separator) {
    Separator().assign(separator);
}

} // namespace exercise
