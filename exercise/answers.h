#pragma once
// The answers of the exercise and the text they are shown with.
//
// Frequencies are computed from the hit counts of variants.h, rounded to whole
// hundredths, and written in the general number format with the user's decimal
// separator, which the window side keeps up to date (SetDecimalSeparator).

#include <string>
#include <string_view>

namespace exercise {

// Hits of athlete 1..4 over 100 shots, rounded to two places.
double HitFrequency(int athlete);
// Misses (100 - hits, counted as integers) of athlete 1..4 over 100, rounded to two places.
double MissFrequency(int athlete);

// x rounded to two decimal places, halves to even.
double RoundTo2(double x);

// x in the general format with 15 significant digits: no trailing zeros, no
// separator for whole numbers, the current decimal separator otherwise.
std::string FormatFrequency(double x);

// The separator FormatFrequency writes: any UTF-8 text, normally one character.
// "." until set.
void SetDecimalSeparator(std::string_view separator);

} // namespace exercise
