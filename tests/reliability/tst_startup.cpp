// Start-up: what the toolkit says is held back and passed on after a good start; with no usable
// display the program says so in one line and exits with code 1 instead of aborting.
#include "StartupDiagnostics.h"
#include "StartupOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Holds copies, not the context itself: the pointers in a QMessageLogContext need not stay valid
// once the handler has returned, and the tests look at the messages later.
struct Received {
    QtMsgType type;
    QString category;
    QString text;
    QString where; // file:line function
};
// Global because a Qt message handler is a plain function with no room for user data. It has no
// lock, so a test that logs from a second thread must join it before going on.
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
    // Tries 731 to 830 and takes the first number with neither file, so the usual answer is
    // ":731". Either file alone rules a number out.
    for (int number = 731; number < 831; ++number) {
        const QString n = QString::number(number);
        if (!QFileInfo::exists("/tmp/.X11-unix/X" + n) &&
            !QFileInfo::exists("/tmp/.X" + n + "-lock"))
            return ':' + n;
    }
    // qFatal ends the process, so no return value is needed after it.
    qFatal("no free X display number found");
}

// Builds the child's environment from the test's own. The display variables are removed before the
// settings are applied, so a row starts from none of them and can still set one itself.
QProcessEnvironment programEnvironment(const QStringList &settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_RUNTIME_DIR unset makes Qt warn on the way, which a failed start must not show.
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    // Each setting must have the form NAME=value by now. The split is at the first equals sign, so
    // the value may contain more of them: "DISPLAY=:731" gives the name "DISPLAY" and the value
    // ":731".
    for (const QString &setting : settings) {
        const qsizetype equals = setting.indexOf('=');
        environment.insert(setting.left(equals), setting.mid(equals + 1));
    }
    return environment;
}

QString platformPlugin(const char *name) {
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/") +
           QLatin1String(name);
}

// A copy of the program that sees only Qt's X11 platform, as on a machine without qt6-wayland:
// its qt.conf points the plugins at a folder that holds nothing else.
QString programWithOnlyX11(const QTemporaryDir &folder) {
    // Qt looks for qt.conf beside the executable, so the program is copied into the folder, while
    // the plugin can be a mere link. The conditions below run left to right: mkpath has to succeed
    // before the link can be made inside the new folder.
    const QString platforms = folder.filePath(QStringLiteral("plugins/platforms"));
    const QString program = folder.filePath(QStringLiteral("relfreq"));
    QFile conf(folder.filePath(QStringLiteral("qt.conf")));
    if (!QDir().mkpath(platforms) || !QFile::copy(QStringLiteral(RELFREQ_PROGRAM), program) ||
        !QFile::link(platformPlugin("libqxcb.so"), platforms + QStringLiteral("/libqxcb.so")) ||
        !conf.open(QIODevice::WriteOnly) ||
        conf.write("[Paths]\nPlugins=" + folder.filePath(QStringLiteral("plugins")).toUtf8() +
                   '\n') < 0)
        qFatal("cannot set up the program without a Wayland platform");
    // On return the destructor of conf closes the file and so writes out its buffer, before the
    // caller starts the program that reads it.
    return program;
}

} // namespace

// The first three tests work inside this process and change things it has just one of, the message
// handler and descriptor 2, so they have to put them back for the tests that follow. The other two
// run the real program as a child and judge its stderr, exit state and exit code, with rows from
// the functions ending in _data.
class tst_Startup : public QObject {
    Q_OBJECT

private slots:
    void heldMessagesArePassedOnInOrder() {
        // Installed before StartupDiagnostics is created, so that record is the handler in place
        // when holding begins and the one that gets the messages on release.
        const QtMessageHandler testHandler = qInstallMessageHandler(record);
        // A failing QCOMPARE or QVERIFY returns from the function at once; the guard restores the
        // handler on that path too.
        const auto restore = qScopeGuard([testHandler] { qInstallMessageHandler(testHandler); });
        received.clear();
        {
            StartupDiagnostics diagnostics;
            qWarning("first");
            // With the source position given, as debug builds of Qt do for every message.
            QMessageLogger("held.cpp", 42, "void heldFunction()", "relfreq.test.held")
                .debug("second, with its context");
            // The join fixes the order: the third message is complete before the fourth is logged.
            std::thread([] { qCritical("third, from another thread"); }).join();
            qInfo("fourth");
            QVERIFY2(received.empty(), "nothing may come through while start-up is held");
            diagnostics.release();

            // Checked first because the lines below index up to received[3]; a wrong count returns
            // here instead of reading past the end.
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

    // What a library writes to file descriptor 2 itself is held too, and passed on once.
    void rawStderrIsPassedOnAfterAGoodStart() {
#if !defined(Q_OS_LINUX)
        QSKIP("stderr is held on Linux only");
#endif
        QTemporaryFile file;
        QVERIFY(file.open());
        // Empties the stdio buffer while descriptor 2 is still the real stderr, so older text
        // cannot end up in the file.
        std::fflush(stderr);
        const int realStderr = dup(STDERR_FILENO);
        QVERIFY(realStderr >= 0);
        // From here descriptor 2 is the temporary file. This has to come before StartupDiagnostics
        // is created, so that the file is the stderr it finds and later writes the held text to.
        QVERIFY(dup2(file.handle(), STDERR_FILENO) >= 0);
        // Filled while stderr is diverted but compared only after it is back, so that a failure is
        // reported on the real stderr.
        QByteArray whileHeld;
        {
            StartupDiagnostics diagnostics;
            QCOMPARE(write(STDERR_FILENO, "library: raw\n", 13), ssize_t(13));
            // Descriptor 2 and the file share one offset after dup2. Seeking to 0 while the file
            // is still empty leaves the offset where the released bytes are to begin.
            file.seek(0);
            whileHeld = file.readAll();
            diagnostics.release();
        }
        std::fflush(stderr);
        dup2(realStderr, STDERR_FILENO);
        close(realStderr);
        QCOMPARE(whileHeld, QByteArray());
        file.seek(0);
        QCOMPARE(file.readAll(), QByteArray("library: raw\n"));
    }

    // A program started with stderr closed: the first file opened afterwards must not take its
    // number, or what start-up writes to stderr would go into that file (or socket).
    void closedStderrIsNotTakenByTheNextFile() {
#if !defined(Q_OS_LINUX)
        QSKIP("descriptors 0-2 are a POSIX matter");
#endif
        std::fflush(stderr);
        // Asks for a number of 3 or higher, so the saved copy cannot itself occupy one of the
        // standard descriptors that this test is about.
        const int realStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        QVERIFY(realStderr >= 0);
        // Until dup2 puts stderr back, results are just stored in variables: a check that failed
        // in between would return with stderr still closed.
        close(STDERR_FILENO);
        OpenStandardStreams();
        // open returns the lowest free number. Had OpenStandardStreams left 2 free, this file
        // would get it, and being read-only it would also make the write below fail with -1.
        const int opened = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const bool stderrOpen = fcntl(STDERR_FILENO, F_GETFD) >= 0;
        const ssize_t written = write(STDERR_FILENO, "x", 1);
        dup2(realStderr, STDERR_FILENO);
        close(realStderr);
        if (opened >= 0)
            close(opened);
        QVERIFY(stderrOpen);
        QCOMPARE(written, ssize_t(1)); // into /dev/null
        QVERIFY2(opened > STDERR_FILENO, qPrintable(QString::number(opened)));
    }

    // The reason column is the text after "relfreq: cannot open the window: ", without the line
    // end.
    void noWindowIsOneLineAndExitCodeOne_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("onlyX11");
        QTest::addColumn<QString>("reason");

        const QString dead = deadDisplay();
        QTest::newRow("no display at all")
            << QStringList{} << false
            << "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        QTest::newRow("no X server on DISPLAY")
            << QStringList{"DISPLAY=" + dead} << false << "no X server answers on display " + dead;
        QTest::newRow("xcb chosen, no X server")
            << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=" + dead} << false
            << "no X server answers on display " + dead;
        // libwayland says on stderr, by itself, that it cannot find the socket.
        const bool wayland = QFileInfo::exists(platformPlugin("libqwayland-generic.so"));
        // Which reason is right depends on the Qt installed here: with the Wayland plugin present
        // the program gets as far as looking for a compositor, without it the advice to install
        // the package is expected.
        const QString needsWayland = QStringLiteral(
            "DISPLAY is not set, and WAYLAND_DISPLAY relfreq-test-none needs Qt's Wayland "
            "platform: install the package qt6-wayland");
        QTest::newRow("only a Wayland socket name")
            << QStringList{"WAYLAND_DISPLAY=relfreq-test-none"} << false
            << (wayland ? QStringLiteral("DISPLAY is not set, and no Wayland compositor answers on "
                                         "WAYLAND_DISPLAY relfreq-test-none (XDG_RUNTIME_DIR is "
                                         "not set)")
                        : needsWayland);
        // Here XDG_RUNTIME_DIR is set, so the expected text lacks the remark in brackets that the
        // row above ends with.
        QTest::newRow("a Wayland socket name nothing listens on")
            << QStringList{"WAYLAND_DISPLAY=relfreq-test-none",
                           "XDG_RUNTIME_DIR=" + QDir::tempPath()}
            << false
            << (wayland ? QStringLiteral("DISPLAY is not set, and no Wayland compositor answers on "
                                         "WAYLAND_DISPLAY relfreq-test-none")
                        : needsWayland);
        // The plugin folder of the copied program holds just libqxcb.so, so this reason is
        // expected whatever the machine has installed.
        QTest::newRow("a Wayland socket name, no Wayland platform")
            << QStringList{"WAYLAND_DISPLAY=relfreq-test-none"} << true << needsWayland;
        QTest::newRow("unknown platform")
            << QStringList{"QT_QPA_PLATFORM=nosuchplatform"} << false
            << "there is no display platform \"nosuchplatform\" (QT_QPA_PLATFORM)";
    }
    void noWindowIsOneLineAndExitCodeOne() {
        QFETCH(QStringList, settings);
        QFETCH(bool, onlyX11);
        QFETCH(QString, reason);

        // Declared before the process, so it is destroyed after it: the copied program and its
        // plugins stay in place for as long as the child may run.
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess program;
        program.setProcessEnvironment(programEnvironment(settings));
        program.start(onlyX11 ? programWithOnlyX11(folder) : QStringLiteral(RELFREQ_PROGRAM), {});
        QVERIFY(program.waitForFinished(30000));

        // A normal exit: no abort, so no core file.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        // Compares the whole of stderr, so one extra line from Qt or libwayland fails the row as
        // surely as a wrong reason.
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
                 "relfreq: cannot open the window: " + reason + '\n');
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // A good start hands on what the toolkit and fontconfig said while starting, once each.
    // FONTCONFIG_FILE, where set, names a file with the row's text.
    void goodStartKeepsTheToolkitsMessages_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QByteArray>("fontconfigFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown style")
            << QStringList{"QT_STYLE_OVERRIDE=nosuchstyle"} << QByteArray()
            << "QApplication: invalid style override 'nosuchstyle' passed";
        // The null QByteArray means that no file is written, so FONTCONFIG_FILE names a path where
        // nothing exists.
        QTest::newRow("no fontconfig file") << QStringList{"FONTCONFIG_FILE"} << QByteArray()
                                            << "Fontconfig error: Cannot load default config file";
        QTest::newRow("fontconfig file that does not parse")
            << QStringList{"FONTCONFIG_FILE"}
            << QByteArray("<fontconfig><dir>/usr/share/fonts</dir><broken></fontconfig>")
            << "mismatched tag";
        QTest::newRow("fontconfig file that loads with a warning")
            << QStringList{"FONTCONFIG_FILE"}
            << QByteArray("<fontconfig><include>/etc/fonts/fonts.conf</include>"
                          "<relfreq-unknown/></fontconfig>")
            << "unknown element \"relfreq-unknown\"";
    }
    void goodStartKeepsTheToolkitsMessages() {
        QFETCH(QStringList, settings);
        QFETCH(QByteArray, fontconfigFile);
        QFETCH(QString, expected);
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Completes the bare name "FONTCONFIG_FILE" to NAME=value, which programEnvironment needs;
        // the path is not known until the temporary folder exists.
        for (QString &setting : settings) {
            if (setting != QLatin1String("FONTCONFIG_FILE"))
                continue;
            const QString path = folder.filePath(QStringLiteral("fonts.conf"));
            setting += '=' + path;
            // Constructing a QFile creates nothing on disk. For a row with text, the file is
            // closed at the end of this pass, well before the program starts.
            QFile file(path);
            if (!fontconfigFile.isNull())
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(fontconfigFile) > 0);
        }

        QProcess program;
        // The offscreen platform lets the window open without a display server, so the start
        // succeeds on any desktop or none.
        program.setProcessEnvironment(programEnvironment(settings << "QT_QPA_PLATFORM=offscreen"));
        program.start(QStringLiteral(RELFREQ_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        QString errors;
        QElapsedTimer waited;
        waited.start();
        // Reads in steps of up to 100 ms, because a message may arrive in pieces and a successful
        // program does not end by itself. The loop stops on the expected text, on the program's
        // exit or after 20 seconds.
        while (!errors.contains(expected) && program.state() == QProcess::Running &&
               waited.elapsed() < 20000) {
            program.waitForReadyRead(100);
            errors += QString::fromLocal8Bit(program.readAllStandardError());
        }
        QVERIFY2(errors.contains(expected), qPrintable(errors));
        program.waitForFinished(500); // a window that had failed would have ended by now
        // Collects what came during the extra wait, so that a message passed on a second time is
        // there to be counted below.
        errors += QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
        QVERIFY2(errors.count(expected) == 1, qPrintable(errors));
        QVERIFY2(!errors.contains("cannot open the window"), qPrintable(errors));
    }
};

// Runs the tests with a QCoreApplication, so this test needs no display of its own.
QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
