#include "DesktopSetup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <climits>
#include <unistd.h>
#endif

namespace {

// Whether Qt will try its Wayland platform first, as it does when asked to or when a Wayland
// compositor is announced. Only then is the frame plugin looked for: X11 starts pay nothing.
bool mayRunOnWayland() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.contains("wayland");
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qgetenv("XDG_SESSION_TYPE") == "wayland";
}

#if defined(Q_OS_LINUX)
QString programFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length == sizeof path)
        return {};
    return QFileInfo(QString::fromLocal8Bit(path, length)).path();
}
#endif

// The frame plugin lies beside the program in the build tree and in the program's library
// folder once installed; Qt's Wayland platform takes it from there by name.
void useCloseOnlyFrame() {
#if defined(Q_OS_LINUX) && defined(RELFREQ_PLUGIN_DIR_FROM_BIN)
    const QString program = programFolder();
    if (program.isEmpty())
        return;
    for (const QString &folder :
         {program, program + QStringLiteral("/" RELFREQ_PLUGIN_DIR_FROM_BIN)}) {
        if (QFileInfo::exists(folder +
                              QStringLiteral("/wayland-decoration-client/librelfreq-frame.so"))) {
            QCoreApplication::addLibraryPath(folder);
            qputenv("QT_WAYLAND_DECORATION", "relfreq");
            return;
        }
    }
#endif
}

} // namespace

void PrepareDesktop() {
    if (mayRunOnWayland())
        useCloseOnlyFrame();
}
