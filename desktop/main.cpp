/*
 * Hands control to RunProgram, with a null name when argc is zero.
 */
#include "Program.h"

int main(int argc, char *argv[]) {
    return relfreq::RunProgram(argc > 0 ? argv[0] : nullptr);
}
