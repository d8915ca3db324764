#include "StartupOutput.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// While captured, file descriptor 2 points at an unnamed file in memory.
int saved = -1;    // the real stderr while captured
int captured = -1; // the unnamed file that stands in for it

} // namespace

void OpenStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number, which is fd: those below it are open by now.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

void CaptureRawStderr() {
    std::fflush(stderr);
    saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (saved < 0)
        return; // stderr is closed: nothing to keep clean
    captured = memfd_create("relfreq-startup-stderr", MFD_CLOEXEC);
    if (captured < 0 || dup2(captured, STDERR_FILENO) < 0)
        RestoreRawStderr(false);
}

QByteArray TakeRawStderr() {
    QByteArray kept;
    if (saved < 0)
        return kept;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    if (captured >= 0 && lseek(captured, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(captured, buffer, sizeof buffer)) > 0)
            kept.append(buffer, got);
    }
    close(saved);
    if (captured >= 0)
        close(captured);
    saved = captured = -1;
    return kept;
}

void RestoreRawStderr(bool passOn) {
    const QByteArray kept = TakeRawStderr();
    if (!passOn)
        return;
    for (qsizetype written = 0; written < kept.size();) {
        const ssize_t n =
            write(STDERR_FILENO, kept.constData() + written, size_t(kept.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
}

void ShowFailedStart(const QString &line) {
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
