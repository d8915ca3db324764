#include "Program.h"

int main(int argc, char *argv[]) {
    relfreq::Program<> program(argc > 0 ? argv[0] : nullptr);
    return program.exec();
}
