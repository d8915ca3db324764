#pragma once
// Test support: the exercise state back to the start of a run, so that each test begins where
// the program does. The program itself starts there once and never goes back.

#include "variants.h"

inline void ResetExercise() {
    exercise::Hits1 = exercise::Hits2 = exercise::Hits3 = exercise::Hits4 = 0;
    exercise::VariantNo = 1;
}
