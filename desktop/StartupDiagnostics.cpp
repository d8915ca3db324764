#include "StartupDiagnostics.h"

#include "StartupOutput.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// One holder per process; Qt may log from any thread.
std::mutex heldLock;
std::vector<HeldMessage> held;
bool holding = false;
QtMessageHandler previousHandler = nullptr;

QByteArray copyOf(const char *text) {
    return text ? QByteArray(text) : QByteArray();
}

// Why the window could not open, for the one line: from the messages Qt gave before giving up
// (oldest first, each as "category: text"), the fatal message itself and the environment that
// chose the display.
struct DisplayEnvironment {
    QString platform;       // QT_QPA_PLATFORM
    QString display;        // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString runtimeDir;     // XDG_RUNTIME_DIR, where a relative WAYLAND_DISPLAY is looked for
};

// Why nothing took WAYLAND_DISPLAY when DISPLAY was not set either.
QString waylandFailureReason(const QStringList &heldMessages, const DisplayEnvironment &environment,
                             const QRegularExpression &missingPlugin) {
    for (const QString &message : heldMessages) {
        if (const auto match = missingPlugin.match(message);
            match.hasMatch() && match.captured(1) == QLatin1String("wayland"))
            return QStringLiteral("DISPLAY is not set, and WAYLAND_DISPLAY %1 needs Qt's Wayland "
                                  "platform: install the package qt6-wayland")
                .arg(environment.waylandDisplay);
    }
    if (std::any_of(heldMessages.begin(), heldMessages.end(), [](const QString &message) {
            return message.contains(QLatin1String("Failed to create wl_display"));
        })) {
        const bool unfindable = environment.runtimeDir.isEmpty() &&
                                !environment.waylandDisplay.startsWith(QLatin1Char('/'));
        return QStringLiteral("DISPLAY is not set, and no Wayland compositor answers on "
                              "WAYLAND_DISPLAY %1%2")
            .arg(environment.waylandDisplay,
                 unfindable ? QStringLiteral(" (XDG_RUNTIME_DIR is not set)") : QString());
    }
    return QStringLiteral("DISPLAY is not set, and no Wayland platform took WAYLAND_DISPLAY %1")
        .arg(environment.waylandDisplay);
}

QString windowFailureReason(const QStringList &heldMessages, const QString &fatalMessage,
                            const DisplayEnvironment &environment) {
    // The wording of Qt 6's platform plugins and of QGuiApplication when none starts.
    static const QRegularExpression missingPlugin(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression failedPlugin(
        QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression xcbConnect(
        QStringLiteral("^qt\\.qpa\\.xcb: could not connect to display ?(.*)$"));

    for (const QString &message : heldMessages) {
        if (const auto match = xcbConnect.match(message); match.hasMatch()) {
            const QString display = match.captured(1).trimmed();
            if (!display.isEmpty())
                return QStringLiteral("no X server answers on display %1").arg(display);
            if (environment.waylandDisplay.isEmpty())
                return QStringLiteral("there is no display (DISPLAY and WAYLAND_DISPLAY are not "
                                      "set)");
            return waylandFailureReason(heldMessages, environment, missingPlugin);
        }
    }
    for (const QString &message : heldMessages) {
        if (const auto match = missingPlugin.match(message); match.hasMatch())
            return QStringLiteral("there is no display platform \"%1\" (QT_QPA_PLATFORM)")
                .arg(match.captured(1));
    }
    for (const QString &message : heldMessages) {
        if (const auto match = failedPlugin.match(message); match.hasMatch())
            return QStringLiteral("the display platform \"%1\" did not start")
                .arg(match.captured(1));
    }
    if (environment.platform.isEmpty() && environment.display.isEmpty() &&
        environment.waylandDisplay.isEmpty())
        return QStringLiteral("there is no display (DISPLAY and WAYLAND_DISPLAY are not set)");
    // Qt's own sentence ends in advice to reinstall, which is never the cure here.
    if (fatalMessage.contains(QStringLiteral("no Qt platform plugin could be initialized")))
        return QStringLiteral("no display platform could start");
    const QString firstLine = fatalMessage.section(QLatin1Char('\n'), 0, 0).trimmed();
    return firstLine.isEmpty() ? QStringLiteral("the toolkit gave up without saying why")
                               : firstLine;
}

[[noreturn]] void giveUp(const QString &fatalMessage) {
    QStringList messages;
    {
        const std::lock_guard lock(heldLock);
        for (const HeldMessage &message : held)
            messages << QString::fromUtf8(message.category) + QStringLiteral(": ") + message.text;
        RestoreRawStderr(false);
    }
    const DisplayEnvironment environment{
        qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
        qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_RUNTIME_DIR")};
    QString line = QStringLiteral("relfreq: cannot open the window: ") +
                   windowFailureReason(messages, fatalMessage, environment);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    ShowFailedStart(line);
    // Not exit(): the toolkit is half made, and running its destructors now is not safe.
    std::_Exit(1);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    {
        std::unique_lock lock(heldLock);
        if (holding) {
            if (type == QtFatalMsg) {
                lock.unlock();
                giveUp(text);
            }
            held.push_back({type, copyOf(context.file), context.line, copyOf(context.function),
                            copyOf(context.category), text});
            return;
        }
    }
    // Another thread got here just as start-up was released: after the held ones, as usual.
    previousHandler(type, context, text);
}

} // namespace

StartupDiagnostics::StartupDiagnostics() {
    if (qEnvironmentVariableIsSet("QT_FATAL_WARNINGS") ||
        qEnvironmentVariableIsSet("QT_FATAL_CRITICALS"))
        return;
    const std::lock_guard lock(heldLock);
    if (holding)
        return;
    holding = true;
    m_holds = true;
    // Qt 6 hands back its default handler when none was installed, never null.
    previousHandler = qInstallMessageHandler(holdMessage);
    CaptureRawStderr();
}

StartupDiagnostics::~StartupDiagnostics() {
    release();
}

void StartupDiagnostics::release() {
    if (!m_holds)
        return;
    m_holds = false;
    // Under the lock, so that a message another thread gives meanwhile comes after these.
    const std::lock_guard lock(heldLock);
    holding = false;
    qInstallMessageHandler(previousHandler);
    RestoreRawStderr(true);
    std::vector<HeldMessage> messages;
    messages.swap(held);
    // Through qt_message_output, so the restored handler formats them as if they came just now.
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(
            message.file.isNull() ? nullptr : message.file.constData(), message.line,
            message.function.isNull() ? nullptr : message.function.constData(),
            message.category.isNull() ? nullptr : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}
