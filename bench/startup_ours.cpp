// Our start-up path: the program's own sequence (desktop/Program.h) on the real window, with
// ProbeApplication in the place of QApplication to report the first complete frame (see probe.h).
#include "Program.h"
#include "TLabel.h"
#include "probe.h"

int main(int argc, char *argv[]) {
    const int clicks = ProbeApplication::clicksOption(argc, argv);
    return relfreq::RunProgram<ProbeApplication>(argv[0], [clicks](ProbeApplication &application,
                                                                   TForm1 &window) {
        application.setClicks(clicks);
        application.watch(
            &window,
            [&window] {
                const auto *caption = window.findChild<TLabel *>(QStringLiteral("Label2"));
                return caption && caption->text() == QStringLiteral("вариант 1");
            },
            {QStringLiteral("SBtn_v"), QStringLiteral("SBtn_p"), QStringLiteral("SpeedButton1")});
    });
}
