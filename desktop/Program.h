#pragma once
// The program's start-up, written once for relfreq itself (main.cpp), for the start-up
// benchmarks (bench/startup_ours.cpp, bench/windows/startup_ours_win.cpp) and for the window
// probe of the reliability tests.
//
// Application is QApplication or a class derived from it (the benchmark's probe). `beforeShow`,
// where given, is called with the application and the window just before the window shows; the
// benchmarks and the probe watch or drive the window from there. Qt reads its own options
// (-reverse, -qwindowtitle, -qwindowgeometry, -platform ...) from the arguments it is given, and
// relfreq takes no command line, so it is given none but the program's name.

#include "Desktop.h"
#include "FontSetup.h"
#include "StartupDiagnostics.h"
#include "Unit1.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QString>
#include <functional>
#include <type_traits>

namespace relfreq {

// The reverse-DNS id of the desktop entry, the AppStream metainfo and the icon (CMakeLists.txt).
inline constexpr char ApplicationId[] = RELFREQ_APP_ID;

// programName is argv[0]; it may be null (a process started with an empty argument list).
template <typename Application = QApplication>
int RunProgram(
    char *programName,
    const std::type_identity_t<std::function<void(Application &, TForm1 &)>> &beforeShow = {}) {
    // Before anything else touches fontconfig or the display.
    PrepareFonts();
    Desktop desktop = PrepareDesktop();

    // What the toolkit says while the application object is made is held back; a start that
    // fails there ends in one plain line (StartupDiagnostics.h).
    StartupDiagnostics diagnostics;
    char fallbackName[] = "relfreq";
    int argc = 1;
    char *argv[] = {programName ? programName : fallbackName, nullptr};
    Application application(argc, argv);
    diagnostics.release();

    desktop.adapt(application);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));

    TForm1 window;
    PlaceCentred(window, desktop.expectedFrame());
    if (beforeShow)
        beforeShow(application, window);
    window.show();

    const int exitCode = application.exec();
    desktop.leave(exitCode);
    return exitCode;
}

} // namespace relfreq
