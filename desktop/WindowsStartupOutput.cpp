#include "StartupOutput.h"

#include <QString>
#include <windows.h>

void CaptureRawStderr() {}

void RestoreRawStderr(bool) {}

void ShowFailedStart(const QString &line) {
    // A Windows GUI program has no console to write to: the user sees a message box.
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(line.utf16()), L"relfreq",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
