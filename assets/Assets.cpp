/*
 * Defines the picture paths; the included extern declarations give these const arrays external
 * linkage.
 */
#include "Assets.h"

namespace relfreq::assets {
const char marksmanPath[] = ":/assets/marksman.jpg";
const char answerTablePath[] = ":/assets/answer_table.jpg";
} // namespace relfreq::assets
