// The desktop on Linux: X11 (through a connection of our own before Qt has one) and Wayland.
#include "Desktop.h"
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
#include <iterator>
#include <optional>
#include <unistd.h>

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

double factorFromEnvironment(const char *name) {
    bool ok = false;
    const double factor = qEnvironmentVariable(name).toDouble(&ok);
    return ok && factor > 0 ? factor : 1;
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

// Where the window with its frame does not fit the work area at the scale Qt would use, the
// largest scale, in steps of 5 %, at which it does, but not below 1: Qt's painter draws nothing
// smaller than the design size (it takes a device pixel ratio below 1 as 1), so a screen too small
// for the window at 1 gets it at 1, its frame's top left at the work area's (WindowPlacement.h).
// Qt takes the scale from QT_SCALE_FACTOR, which multiplies the screen's own factor. A connection
// of its own, as Qt has none yet; it stays open in `frameProbe` for the window manager's answer.
void readX11Desktop(FrameProbe &frameProbe) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!(platform.isEmpty() ? !mayRunOnWayland() : platform.startsWith("xcb")) ||
        qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    frameProbe.connection = xcb_connect(nullptr, &screenNumber);
    xcb_connection_t *const connection = frameProbe.connection;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (xcb_connection_has_error(connection) || screens.rem == 0) {
        frameProbe.answer(); // closes it; Qt will say what is wrong in its own words
        return;
    }
    const xcb_window_t root = screens.data->root;
    const x11::Desktop desktop = x11::ReadDesktop(connection, root);
    frameProbe.desktop = desktop;
    if (desktop.answers)
        frameProbe.ask(root);

    if (qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
        return; // scales chosen by hand
    const double fromScreen = screenFactor(desktop);
    const double natural = fromScreen * factorFromEnvironment("QT_SCALE_FACTOR");
    if (natural < 1.05)
        return; // nothing smaller to offer
    x11::FrameExtents frame{};
    if (desktop.manager) {
        const double grow = std::max(1.0, natural);
        const x11::FrameExtents largest{
            int(LargestFrame.left * grow), int(LargestFrame.right * grow),
            int(LargestFrame.top * grow), int(LargestFrame.bottom * grow)};
        if (fits(natural, largest, desktop.workArea))
            return;
        frame = frameProbe.answer().value_or(largest);
    }
    if (fits(natural, frame, desktop.workArea))
        return;
    int twentieths = int(std::floor(natural * 20));
    while (twentieths > 20 && !fits(twentieths / 20.0, frame, desktop.workArea))
        --twentieths;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(twentieths / 20.0 / fromScreen, 'g', 17));
}
} // namespace

struct Desktop::State {
    FrameProbe frameProbe;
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
    if (mayRunOnWayland())
        useCloseOnlyFrame();
    readX11Desktop(state->frameProbe);
    return Desktop(std::move(state));
}

void Desktop::adapt(QApplication &) {}

QMargins Desktop::expectedFrame() {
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
