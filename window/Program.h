#pragma once
// The program's start-up, written once for relfreq itself (main.cpp), for the start-up benchmark
// (bench/startup_ours.cpp) and for the window probe of the reliability tests.
//
// A Program holds back what the toolkit says while the application object is made (see
// StartupDiagnostics.h), makes that object with the program's name alone, names the desktop
// entry, names the application for screen readers and makes the exercise window; exec() shows it
// and runs the event loop. Qt reads its own options (-reverse, -qwindowtitle, -qwindowgeometry,
// -platform ...) from the arguments it is given, and relfreq takes no command line, so it is given
// none.
//
// Application is QApplication or a class derived from it (the benchmark's probe); arguments after
// the program's name go to its constructor after argc and argv.

#include "Accessibility.h"
#include "DesktopSetup.h"
#include "FontSetup.h"
#include "StartupDiagnostics.h"
#include "Unit1.h"

#include <QApplication>
#include <QString>
#include <optional>
#include <utility>

namespace relfreq {

// The reverse-DNS id of the desktop entry, the AppStream metainfo and the icon (CMakeLists.txt).
inline constexpr char ApplicationId[] = RELFREQ_APP_ID;

template <typename Application = QApplication> class Program {
public:
    // programName is argv[0]; it may be null (a process started with an empty argument list).
    template <typename... Extra>
    explicit Program(char *programName, Extra &&...extra)
        : m_argv{programName ? programName : m_fallbackName, nullptr},
          m_application(m_argc, m_argv, std::forward<Extra>(extra)...) {
        m_diagnostics.release();
        QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
        NameApplicationForScreenReaders(QStringLiteral("Теория вероятности")); // as in the menu
        m_window.emplace();
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    Application &application() { return m_application; }
    TForm1 &window() { return *m_window; }

    int exec() {
        m_window->show();
        const int exitCode = m_application.exec();
        LeaveDesktop(exitCode);
        return exitCode;
    }

private:
    // In this order: fontconfig is loaded before anything else touches it, the desktop is
    // prepared and the messages are held before the application object is made, and the
    // arguments it keeps pointers to outlive it.
    struct Prepared {
        Prepared() {
            PrepareFonts();
            PrepareDesktop();
        }
    } m_desktop;
    StartupDiagnostics m_diagnostics;
    char m_fallbackName[8] = "relfreq";
    int m_argc = 1;
    char *m_argv[2];
    Application m_application;
    std::optional<TForm1> m_window; // made once the application object exists
};

} // namespace relfreq
