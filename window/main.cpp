#include "FontSetup.h"
#include "StartupDiagnostics.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    PrepareFonts();                 // before anything touches fontconfig
    StartupDiagnostics diagnostics; // no display: one plain line and exit code 1, not an abort
    QApplication application(argc, argv);
    diagnostics.release();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.relfreq.relfreq"));
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
