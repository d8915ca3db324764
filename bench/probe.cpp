#include "probe.h"

#include "x11_pointer.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

[[noreturn]] void die(const char *what) {
    std::fprintf(stderr, "probe: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

// Makes sure the image puts of the last flush have reached the server and been carried out.
// Nothing to do on platforms without a display server (offscreen, which may still answer for
// the X11 interface, with no connection), where a flush is complete on return.
void roundTrip() {
    if (auto *native = qApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t *connection = native->connection())
            x11::roundTrip(connection);
}

} // namespace

ProbeApplication::ProbeApplication(int &argc, char **argv)
    : QApplication(argc, argv), clicks_(clicksOption(argc, argv)) {}

int ProbeApplication::clicksOption(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--clicks") != 0)
            continue;
        bool ok = false;
        const int clicks = i + 1 < argc ? QByteArray(argv[i + 1]).toInt(&ok) : 0;
        if (!ok || clicks <= 0 || clicks > 100000)
            die("--clicks wants a count from 1 to 100000");
        return clicks;
    }
    return 0;
}

void ProbeApplication::watch(QWidget *window, std::function<bool()> ready, QStringList buttons) {
    window_ = window;
    ready_ = std::move(ready);
    buttons_ = std::move(buttons);
}

bool ProbeApplication::notify(QObject *receiver, QEvent *event) {
    // Read before delivery: a posted event is gone once its delivery returns.
    const QEvent::Type type = event->type();
    const bool result = QApplication::notify(receiver, event);
    if (!window_)
        return result;
    if (type == QEvent::Paint) {
        if (receiver->isWidgetType() && static_cast<QWidget *>(receiver)->window() == window_)
            painted_.insert(static_cast<QWidget *>(receiver));
    } else if ((type == QEvent::UpdateRequest && receiver == window_) ||
               (type == QEvent::Expose && receiver == window_->windowHandle())) {
        // Both end in the repaint manager's paint-and-flush of the whole window.
        ++syncs_;
        afterSync();
    }
    return result;
}

bool ProbeApplication::everyControlPainted() const {
    if (!painted_.count(window_))
        return false;
    const QList<QWidget *> children = window_->findChildren<QWidget *>();
    return std::all_of(children.begin(), children.end(), [this](const QWidget *child) {
        const bool shown = child->isVisible() && !child->testAttribute(Qt::WA_DontShowOnScreen) &&
                           !child->size().isEmpty();
        return !shown || painted_.count(child) > 0;
    });
}

void ProbeApplication::afterSync() {
    if (frameSeen_ || !everyControlPainted() || !ready_())
        return;
    frameSeen_ = true;
    roundTrip();
    const long long at = monotonicNs();
    std::printf("frame_mono_ns=%lld hwm_kib=%ld\n", at, peakRssKib());
    std::fflush(stdout);
    if (clicks_ == 0)
        std::_Exit(0); // the start-up figure stops here; tearing down is not part of it
    QTimer::singleShot(0, this, [this] { runClicks(); });
}

bool ProbeApplication::waitUntil(const std::function<bool()> &condition) {
    const QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

void ProbeApplication::runClicks() {
    x11::Pointer pointer;
    if (!pointer.ok())
        die("clicks need an X display with the XTEST extension");
    // Keeps the event loop waking while waiting, so a lost event ends in a timeout, not a hang.
    QTimer tick;
    tick.start(20);

    for (const QString &name : std::as_const(buttons_)) {
        auto *button = window_->findChild<QAbstractButton *>(name);
        if (!button)
            die(qPrintable(QStringLiteral("no button ") + name));
        long clickedAtSync = -1;
        const QMetaObject::Connection connection = QObject::connect(
            button, &QAbstractButton::clicked, this, [&] { clickedAtSync = syncs_; });
        const QPoint centre = button->mapToGlobal(button->rect().center());
        std::vector<long long> times;
        times.reserve(std::size_t(clicks_));
        for (int i = 0; i < clicks_; ++i) {
            const long pressedAt = syncs_;
            pointer.moveTo(centre.x(), centre.y());
            pointer.pressLeft();
            // The sunken look is painted synchronously on press. (waitUntil runs the event loop,
            // which moves syncs_ on; cppcheck cannot see that.)
            // cppcheck-suppress knownConditionTrueFalse
            if (!waitUntil([&] { return button->isDown() && syncs_ > pressedAt; })) {
                pointer.releaseLeft();
                die("the press was not painted");
            }
            clickedAtSync = -1;
            const long long start = monotonicNs();
            pointer.releaseLeft();
            // The clicked() handler sets clickedAtSync from inside waitUntil's event loop.
            // cppcheck-suppress knownConditionTrueFalse
            if (!waitUntil([&] { return clickedAtSync >= 0 && syncs_ > clickedAtSync; }))
                die("the click was not repainted");
            roundTrip();
            times.push_back(monotonicNs() - start);
        }
        QObject::disconnect(connection);
        std::sort(times.begin(), times.end());
        std::printf("click %s n=%zu median_us=%.1f min_us=%.1f max_us=%.1f\n", qPrintable(name),
                    times.size(), times[times.size() / 2] / 1e3, times.front() / 1e3,
                    times.back() / 1e3);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
