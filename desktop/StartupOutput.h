#pragma once
// Where start-up's own output goes, one file per platform chosen by the build:
// LinuxStartupOutput.cpp, WindowsStartupOutput.cpp. StartupDiagnostics calls these under its lock.

class QString;

// Libraries under the platform plugins write to stderr themselves (libwayland: "error:
// XDG_RUNTIME_DIR is invalid or not set in the environment."), past Qt's message handler. While
// start-up is held, what they write is kept: Capture starts keeping it, Restore ends that and
// passes what was kept on to the real stderr, or drops it. Where there is no console to keep
// clean (Windows GUI programs), both do nothing.
void CaptureRawStderr();
void RestoreRawStderr(bool passOn);

// Shows the one line of a failed start where its user sees it: stderr, or a message box where a
// program has no console.
void ShowFailedStart(const QString &line);
