#pragma once

#include <string>

// The decimal symbol of the user's regional settings as UTF-8, "." when they
// cannot be read. Read afresh on every call, so it follows a change of settings.
std::string UserDecimalSeparator();
