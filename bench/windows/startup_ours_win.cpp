// Ours on Windows: the program's own start-up sequence (desktop/Program.h) on the real window,
// measured to its first frame showing "вариант 1".
#include "Program.h"
#include "TLabel.h"
#include "first_frame.h"

int main(int, char *argv[]) {
    relfreq::Program<> program(argv[0]);
    TForm1 &window = program.window();
    FirstFrame probe(&window, [&window] {
        const auto *caption = window.findChild<TLabel *>(QStringLiteral("Label2"));
        return caption && caption->text() == QStringLiteral("вариант 1");
    });
    return program.exec();
}
