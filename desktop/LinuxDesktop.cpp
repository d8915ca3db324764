// The desktop on Linux: X11 (through a connection of our own before Qt has one) and Wayland.
#include "Desktop.h"
#include "StartupOutput.h"
#include "X11Desktop.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMargins>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

enum class Platform { X11, Wayland, Other };

// Whether a Wayland compositor takes connections where libwayland looks for one: WAYLAND_DISPLAY
// (else wayland-0), a path or a name in XDG_RUNTIME_DIR. A socket handed over in WAYLAND_SOCKET
// is taken as answering.
bool waylandCompositorAnswers() {
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = "wayland-0";
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers =
        ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(socket);
    return answers;
}

// The platform Qt will start on, found as Qt 6 finds it: it tries the platforms of
// QT_QPA_PLATFORM in turn, or else Wayland where WAYLAND_DISPLAY is set or the session is a
// Wayland one, then X11 where DISPLAY is set; it passes over Wayland where no compositor answers
// and X11 where DISPLAY is empty.
Platform platformQtWillStart() {
    QByteArray candidates = qgetenv("QT_QPA_PLATFORM");
    if (candidates.isEmpty()) {
        if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
            qgetenv("XDG_SESSION_TYPE") == "wayland")
            candidates = "wayland;";
        if (qEnvironmentVariableIsSet("DISPLAY"))
            candidates += "xcb";
    }
    for (const QByteArray &candidate : candidates.split(';')) {
        const QByteArray name = candidate.split(':').constFirst().toLower();
        if (name.isEmpty())
            continue;
        if (name.startsWith("wayland")) {
            if (waylandCompositorAnswers())
                return Platform::Wayland;
        } else if (name == "xcb") {
            if (!qEnvironmentVariableIsEmpty("DISPLAY"))
                return Platform::X11;
        } else {
            return Platform::Other;
        }
    }
    return Platform::Other;
}

QString programFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length == sizeof path)
        return {};
    return QFileInfo(QString::fromLocal8Bit(path, length)).path();
}

// The frame plugin lies beside the program in the build tree and in the program's library
// folder once installed; Qt's Wayland platform takes it from there by name.
void useCloseOnlyFrame() {
    const QString program = programFolder();
    if (program.isEmpty())
        return;
    const QString folders[] = {program, program + QStringLiteral("/" RELFREQ_PLUGIN_DIR_FROM_BIN)};
    const auto found = std::find_if(std::begin(folders), std::end(folders), [](const QString &f) {
        return QFileInfo::exists(f +
                                 QStringLiteral("/wayland-decoration-client/librelfreq-frame.so"));
    });
    if (found == std::end(folders))
        return;
    QCoreApplication::addLibraryPath(*found);
    qputenv("QT_WAYLAND_DECORATION", "relfreq");
}

// The client area at the design density of 96 dpi.
constexpr int DesignWidth = 784;
constexpr int DesignHeight = 562;
// The largest frame a window manager is taken to draw where it does not say, in device pixels at
// a scale of 1.
constexpr x11::FrameExtents LargestFrame{8, 8, 48, 8};
// No screen shows the window at more than this many times its design size. A larger factor
// (QT_SCALE_FACTOR=1e10, or inf, which Qt would take as it is) is replaced by the largest that
// fits, and nothing is reckoned from it.
constexpr double LargestScale = 16;

double factorFromEnvironment(const char *name) {
    bool ok = false;
    const double factor = qEnvironmentVariable(name).toDouble(&ok);
    return ok && factor > 0 ? factor : 1;
}

// Qt 6.4 takes any number in QT_SCALE_FACTOR, and with nan, 0 or a negative one the window is a
// pixel wide or not shown at all. Such a factor is dropped, as if it had not been given.
void dropUnusableScaleFactor() {
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return;
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (ok && !(factor > 0))
        qunsetenv("QT_SCALE_FACTOR");
}

// The scale Qt will take from the screen, as Qt 6 works it out on X11: the font resolution
// (QT_FONT_DPI, else the server's Xft.dpi, else 96) over 96, rounded as asked.
double screenFactor(const x11::Desktop &desktop) {
    if (qgetenv("QT_ENABLE_HIGHDPI_SCALING") == "0")
        return 1;
    const double fontDpi = factorFromEnvironment("QT_FONT_DPI");
    const double dpi = qEnvironmentVariableIsSet("QT_FONT_DPI") && fontDpi > 1 ? fontDpi
                       : desktop.dpi > 0                                       ? desktop.dpi
                                                                               : 96;
    const double factor = dpi / 96;
    const QByteArray rounding = qgetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
    if (rounding == "Round")
        return std::round(factor);
    if (rounding == "Ceil")
        return std::ceil(factor);
    if (rounding == "Floor")
        return std::floor(factor);
    if (rounding == "RoundPreferFloor")
        return factor - std::floor(factor) <= 0.5 ? std::floor(factor) : std::ceil(factor);
    return factor;
}

bool fits(double scale, const x11::FrameExtents &frame, const x11::Rect &area) {
    return int(std::ceil(DesignWidth * scale)) + frame.left + frame.right <= area.width &&
           int(std::ceil(DesignHeight * scale)) + frame.top + frame.bottom <= area.height;
}

// A stand-in for the exercise window that is never shown: a fixed-size window like it, about
// which the window manager is asked which frame it will draw. Asked before the application
// object is made, the manager has mostly answered by the time the window is placed.
struct FrameProbe {
    xcb_connection_t *connection = nullptr;
    x11::Desktop desktop;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::optional<x11::FrameExtents> frame;

    void ask(xcb_window_t root) {
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // WM_NORMAL_HINTS with the minimum and maximum size alike: no resize handles.
        const std::uint32_t hints[18] = {16 | 32, 0, 0, 0, 0, 100, 100, 100, 100};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        x11::AskFrameExtents(connection, desktop, root, window);
    }

    // The answer, once; the connection is closed after it.
    const std::optional<x11::FrameExtents> &answer() {
        if (window != XCB_WINDOW_NONE) {
            frame = x11::AwaitFrameExtents(connection, desktop, window);
            window = XCB_WINDOW_NONE;
        }
        if (connection) {
            xcb_disconnect(connection); // the stand-in goes with it
            connection = nullptr;
        }
        return frame;
    }
};

// A connection of the program's own to the X server, as Qt has none yet: the desktop read on it
// and the window manager asked which frame it will draw. The connection stays open in
// `frameProbe` for the answer. Nothing where there is no usable connection; where the server
// refused it, `refusal` says why.
std::optional<x11::Desktop> readX11Desktop(FrameProbe &frameProbe, QString &refusal) {
    int screenNumber = 0;
    // libxcb writes a server's reason for refusing a connection to stderr itself; it is kept for
    // the one line of a failed start, which the toolkit then gives (StartupDiagnostics.h).
    CaptureRawStderr();
    frameProbe.connection = xcb_connect(nullptr, &screenNumber);
    xcb_connection_t *const connection = frameProbe.connection;
    if (xcb_connection_has_error(connection))
        refusal = QString::fromLocal8Bit(TakeRawStderr()).simplified();
    else
        RestoreRawStderr(true);
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (xcb_connection_has_error(connection) || screens.rem == 0) {
        frameProbe.answer(); // closes it; Qt will say what is wrong in its own words
        return std::nullopt;
    }
    const xcb_window_t root = screens.data->root;
    const x11::Desktop desktop = x11::ReadDesktop(connection, root);
    frameProbe.desktop = desktop;
    if (desktop.manager)
        frameProbe.ask(root);
    return desktop;
}

// Where the window with its frame does not fit the work area at the scale Qt would use, the
// largest scale, in steps of 5 %, at which it does, but not below 1: Qt's painter draws nothing
// smaller than the design size (it takes a device pixel ratio below 1 as 1), so a screen too small
// for the window at 1 gets it at 1, its frame's top left at the work area's (WindowPlacement.h).
// Qt takes the scale from QT_SCALE_FACTOR, which multiplies the screen's own factor.
void chooseX11Scale(FrameProbe &frameProbe, const x11::Desktop &desktop) {
    if (qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
        return; // scales chosen by hand
    const double fromScreen = std::min(screenFactor(desktop), LargestScale);
    const double asked = fromScreen * factorFromEnvironment("QT_SCALE_FACTOR");
    const bool absurd = !(asked <= LargestScale);
    const double natural = absurd ? LargestScale : asked;
    if (natural < 1.05)
        return; // nothing smaller to offer
    x11::FrameExtents frame{};
    if (desktop.manager) {
        const x11::FrameExtents largest{
            int(LargestFrame.left * natural), int(LargestFrame.right * natural),
            int(LargestFrame.top * natural), int(LargestFrame.bottom * natural)};
        if (!absurd && fits(natural, largest, desktop.workArea))
            return;
        frame = frameProbe.answer().value_or(largest);
    }
    if (!absurd && fits(natural, frame, desktop.workArea))
        return;
    int twentieths = int(std::floor(natural * 20));
    while (twentieths > 20 && !fits(twentieths / 20.0, frame, desktop.workArea))
        --twentieths;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(twentieths / 20.0 / fromScreen, 'g', 17));
}
} // namespace

struct Desktop::State {
    FrameProbe frameProbe;
    QString displayRefusal;
    bool x11Read = false; // the X11 desktop was read, or there was none to read
};

Desktop::Desktop(std::unique_ptr<State> state) : m_state(std::move(state)) {}
Desktop::~Desktop() {
    if (m_state)
        m_state->frameProbe.answer(); // closes the connection where nobody asked
}
Desktop::Desktop(Desktop &&) noexcept = default;
Desktop &Desktop::operator=(Desktop &&) noexcept = default;

Desktop PrepareDesktop() {
    auto state = std::make_unique<Desktop::State>();
    dropUnusableScaleFactor();
    switch (platformQtWillStart()) {
    case Platform::Wayland:
        useCloseOnlyFrame();
        break;
    case Platform::X11:
        state->x11Read = true;
        if (const auto desktop = readX11Desktop(state->frameProbe, state->displayRefusal))
            chooseX11Scale(state->frameProbe, *desktop);
        break;
    case Platform::Other:
        break;
    }
    return Desktop(std::move(state));
}

void Desktop::adapt(QApplication &) {}

QString Desktop::displayRefusal() const {
    return m_state->displayRefusal;
}

QMargins Desktop::expectedFrame() {
    // Qt came to X11 where another platform was expected of it (a Wayland compositor answers, but
    // Qt's Wayland platform is not installed): the scale stays Qt's, the frame is asked now.
    if (!m_state->x11Read && QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_state->x11Read = true;
        QString refusal;
        readX11Desktop(m_state->frameProbe, refusal);
    }
    if (const auto &frame = m_state->frameProbe.answer())
        return {frame->left, frame->top, frame->right, frame->bottom};
    return {};
}

void Desktop::leave(int exitCode) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
