#pragma once

// Qt resource paths of the pictures built into the program (see assets/CMakeLists.txt).
namespace relfreq::assets {
extern const char marksmanPath[];    // 200 x 200 marksman in front of a target
extern const char answerTablePath[]; // 780 x 236 empty answer table
} // namespace relfreq::assets
