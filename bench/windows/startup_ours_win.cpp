// Ours on Windows: the program's own start-up sequence (desktop/Program.h) on the real window,
// measured to its first frame showing "вариант 1".
#include "Program.h"
#include "TLabel.h"
#include "first_frame.h"

int main(int, char *argv[]) {
    return relfreq::RunProgram(argv[0], [](QApplication &, TForm1 &window) {
        // Lives as long as the window, which owns it.
        new FirstFrame(&window, [&window] {
            const auto *caption = window.findChild<TLabel *>(QStringLiteral("Label2"));
            return caption && caption->text() == QStringLiteral("вариант 1");
        });
    });
}
