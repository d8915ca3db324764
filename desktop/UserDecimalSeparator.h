#pragma once

#include <string>

// The decimal symbol of the user's regional settings as UTF-8, "." when they
// cannot be read. Read afresh on every call. On Linux and the other Unix systems
// the settings are the process's own locale variables, which nothing outside the
// process can change once it runs: there the separator is, in effect, the one
// read at start, and no desktop's later change of region reaches the window. On
// Windows they are the user's regional settings, which change while the program
// runs; the desktop announces the change, and the window reads the symbol again.
// (LinuxDecimalSeparator.cpp or WindowsDecimalSeparator.cpp, as the build chooses.)
std::string UserDecimalSeparator();
