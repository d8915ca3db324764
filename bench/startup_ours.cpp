// Our start-up path, as window/main.cpp runs it, with ProbeApplication in the place of
// QApplication to report the first complete frame (see probe.h). Keep the two in step.
#include "FontSetup.h"
#include "StartupDiagnostics.h"
#include "TLabel.h"
#include "Unit1.h"
#include "probe.h"

int main(int argc, char *argv[]) {
    PrepareFonts(); // before anything touches fontconfig
    StartupDiagnostics diagnostics;
    ProbeApplication application(argc, argv);
    diagnostics.release();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.relfreq.relfreq"));
    TForm1 Form1;
    application.watch(
        &Form1,
        [&Form1] {
            const auto *caption = Form1.findChild<TLabel *>(QStringLiteral("Label2"));
            return caption && caption->text() == QStringLiteral("вариант 1");
        },
        {QStringLiteral("SBtn_v"), QStringLiteral("SBtn_p"), QStringLiteral("SpeedButton1")});
    Form1.show();
    return application.exec();
}
