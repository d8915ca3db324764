#pragma once

// Start-up that ends in one plain line instead of an abort.
//
// While an instance holds (from construction until release()), everything the toolkit says is
// kept back. If making the application object fails fatally, which is what Qt does when no
// display platform can start, the held messages are dropped, one line saying that the window
// cannot be opened and why goes to stderr, and the process exits with code 1 at once: no abort,
// no core file, no advice to reinstall. release() hands every held message, in order, to the
// message handler that was in place before, so a good start loses nothing. What libraries write
// to stderr themselves meanwhile (on Linux) is held the same way and passed on first.
//
// With QT_FATAL_WARNINGS or QT_FATAL_CRITICALS set nothing is held: Qt would abort right after a
// warning it had handed to us, and the message would be lost with it.
class StartupDiagnostics {
public:
    StartupDiagnostics();
    ~StartupDiagnostics();
    StartupDiagnostics(const StartupDiagnostics &) = delete;
    StartupDiagnostics &operator=(const StartupDiagnostics &) = delete;

    void release();

private:
    bool m_holds = false; // this instance installed the holder and has not released it
};
