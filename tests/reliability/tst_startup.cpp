// Start-up: what the toolkit says is held back and passed on after a good start; with no usable
// display the program says so in one line and exits with code 1 instead of aborting.
#include "StartupDiagnostics.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <thread>
#include <vector>

namespace {

struct Received {
    QtMsgType type;
    QString category;
    QString text;
    QString where; // file:line function
};
std::vector<Received> received;

void record(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    received.push_back({type, QString::fromUtf8(context.category), text,
                        QStringLiteral("%1:%2 %3")
                            .arg(QString::fromUtf8(context.file))
                            .arg(context.line)
                            .arg(QString::fromUtf8(context.function))});
}

// A display number no X server uses here: neither its socket nor its lock file exists.
QString deadDisplay() {
    for (int number = 731; number < 831; ++number) {
        const QString n = QString::number(number);
        if (!QFileInfo::exists("/tmp/.X11-unix/X" + n) &&
            !QFileInfo::exists("/tmp/.X" + n + "-lock"))
            return ':' + n;
    }
    qFatal("no free X display number found");
}

QProcessEnvironment programEnvironment(const QStringList &settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_RUNTIME_DIR unset makes Qt warn on the way, which a failed start must not show.
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    for (const QString &setting : settings) {
        const qsizetype equals = setting.indexOf('=');
        environment.insert(setting.left(equals), setting.mid(equals + 1));
    }
    return environment;
}

} // namespace

class tst_Startup : public QObject {
    Q_OBJECT

private slots:
    void heldMessagesArePassedOnInOrder() {
        const QtMessageHandler testHandler = qInstallMessageHandler(record);
        const auto restore = qScopeGuard([testHandler] { qInstallMessageHandler(testHandler); });
        received.clear();
        {
            StartupDiagnostics diagnostics;
            qWarning("first");
            // With the source position given, as debug builds of Qt do for every message.
            QMessageLogger("held.cpp", 42, "void heldFunction()", "relfreq.test.held")
                .debug("second, with its context");
            std::thread([] { qCritical("third, from another thread"); }).join();
            qInfo("fourth");
            QVERIFY2(received.empty(), "nothing may come through while start-up is held");
            diagnostics.release();

            QCOMPARE(received.size(), std::size_t(4));
            QCOMPARE(received[0].type, QtWarningMsg);
            QCOMPARE(received[0].text, QStringLiteral("first"));
            QCOMPARE(received[1].type, QtDebugMsg);
            QCOMPARE(received[1].category, QStringLiteral("relfreq.test.held"));
            QCOMPARE(received[1].text, QStringLiteral("second, with its context"));
            QCOMPARE(received[1].where, QStringLiteral("held.cpp:42 void heldFunction()"));
            QCOMPARE(received[2].type, QtCriticalMsg);
            QCOMPARE(received[2].text, QStringLiteral("third, from another thread"));
            QCOMPARE(received[3].type, QtInfoMsg);

            qWarning("after release");
            QCOMPARE(received.size(), std::size_t(5)); // straight through now
            diagnostics.release();                     // a second release passes nothing on twice
            QCOMPARE(received.size(), std::size_t(5));
        }
        QCOMPARE(received.size(), std::size_t(5)); // nor does the destructor
    }

    void noWindowIsOneLineAndExitCodeOne_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("reason");

        const QString dead = deadDisplay();
        QTest::newRow("no display at all")
            << QStringList{} << "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        QTest::newRow("no X server on DISPLAY")
            << QStringList{"DISPLAY=" + dead} << "no X server answers on display " + dead;
        QTest::newRow("xcb chosen, no X server")
            << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=" + dead}
            << "no X server answers on display " + dead;
        QTest::newRow("only a Wayland socket name")
            << QStringList{"WAYLAND_DISPLAY=relfreq-test-none"}
            << "DISPLAY is not set, and no Wayland platform took WAYLAND_DISPLAY relfreq-test-none";
        QTest::newRow("unknown platform")
            << QStringList{"QT_QPA_PLATFORM=nosuchplatform"}
            << "there is no display platform \"nosuchplatform\" (QT_QPA_PLATFORM)";
    }
    void noWindowIsOneLineAndExitCodeOne() {
        QFETCH(QStringList, settings);
        QFETCH(QString, reason);

        QProcess program;
        program.setProcessEnvironment(programEnvironment(settings));
        program.start(QStringLiteral(RELFREQ_PROGRAM), {});
        QVERIFY(program.waitForFinished(30000));

        // A normal exit: no abort, so no core file.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
                 "relfreq: cannot open the window: " + reason + '\n');
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // A good start hands on what Qt said while starting, once.
    void goodStartKeepsTheToolkitsMessages() {
        QProcess program;
        program.setProcessEnvironment(
            programEnvironment({"QT_QPA_PLATFORM=offscreen", "QT_STYLE_OVERRIDE=nosuchstyle"}));
        program.start(QStringLiteral(RELFREQ_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        const QString expected =
            QStringLiteral("QApplication: invalid style override 'nosuchstyle' passed");
        QString errors;
        QElapsedTimer waited;
        waited.start();
        while (!errors.contains(expected) && program.state() == QProcess::Running &&
               waited.elapsed() < 20000) {
            program.waitForReadyRead(100);
            errors += QString::fromLocal8Bit(program.readAllStandardError());
        }
        QVERIFY2(errors.contains(expected), qPrintable(errors));
        program.waitForFinished(500); // a window that had failed would have ended by now
        errors += QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
        QCOMPARE(errors.count(expected), 1);
        QVERIFY2(!errors.contains("cannot open the window"), qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
