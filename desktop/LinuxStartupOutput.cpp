#include "StartupOutput.h"

#include <QString>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// While captured, file descriptor 2 points at an unnamed file in memory.
int saved = -1;    // the real stderr while captured
int captured = -1; // the unnamed file that stands in for it

} // namespace

void CaptureRawStderr() {
    std::fflush(stderr);
    saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (saved < 0)
        return; // stderr is closed: nothing to keep clean
    captured = memfd_create("relfreq-startup-stderr", MFD_CLOEXEC);
    if (captured < 0 || dup2(captured, STDERR_FILENO) < 0)
        RestoreRawStderr(false);
}

void RestoreRawStderr(bool passOn) {
    if (saved < 0)
        return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    if (passOn && captured >= 0 && lseek(captured, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(captured, buffer, sizeof buffer)) > 0) {
            for (ssize_t written = 0; written < got;) {
                const ssize_t n = write(STDERR_FILENO, buffer + written, size_t(got - written));
                if (n <= 0)
                    break;
                written += n;
            }
        }
    }
    close(saved);
    if (captured >= 0)
        close(captured);
    saved = captured = -1;
}

void ShowFailedStart(const QString &line) {
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
