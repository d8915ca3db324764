// The window in environments a desk may have: each case starts window_probe in a process of its
// own, since Qt reads the locale, the scale factor and the fonts once at start-up.
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Settings = QList<QPair<QString, QString>>; // variable, value

// What the probe printed ("key=value" lines); empty, with the reason in `errors`, where it did not
// finish with exit code 0.
QHash<QString, QString> runProbe(const QProcessEnvironment &environment,
                                 const QStringList &arguments, QString &errors) {
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(RELFREQ_WINDOW_PROBE), arguments);
    const bool finished = probe.waitForFinished(60000);
    errors = finished ? QString::fromUtf8(probe.readAllStandardError())
                      : QStringLiteral("the probe did not finish");
    QHash<QString, QString> shown;
    if (!finished || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return shown;
    for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n'))
        if (const qsizetype equals = line.indexOf('='); equals > 0)
            shown.insert(line.left(equals), line.mid(equals + 1));
    return shown;
}

} // namespace

class tst_OddEnvironments : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_noNarrowFonts; // a fontconfig set-up with no "Arial Narrow" and no stand-in for it

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_noNarrowFonts = m_dir.filePath(QStringLiteral("fonts.conf"));
        QFile conf(m_noNarrowFonts);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont>
    <rejectfont>
      <glob>*Narrow*</glob>
      <pattern><patelt name="family"><string>Arial Narrow</string></patelt></pattern>
      <pattern><patelt name="family"><string>Liberation Sans Narrow</string></patelt></pattern>
    </rejectfont>
  </selectfont>
</fontconfig>
)");
    }

    void windowWorks_data() {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("ratio");
        QTest::addColumn<bool>("narrowFont");
        QTest::addColumn<QStringList>("arguments");

        QTest::newRow("usual desk") << Settings{} << "." << 1 << true << QStringList{};
        QTest::newRow("garbage LC_ALL")
            << Settings{{"LC_ALL", "!!no_such@locale..%"}, {"LANG", "ru_RU.UTF-8"}} << "." << 1
            << true << QStringList{};
        // Persian writes U+066B ARABIC DECIMAL SEPARATOR, two bytes in UTF-8.
        QTest::newRow("non-ASCII decimal symbol")
            << Settings{{"LC_ALL", "fa_IR.UTF-8"}} << "\u066b" << 1 << true << QStringList{};
        QTest::newRow("scale factor 2")
            << Settings{{"QT_SCALE_FACTOR", "2"}} << "." << 2 << true << QStringList{};
        QTest::newRow("no Arial Narrow")
            << Settings{{"FONTCONFIG_FILE", "<no narrow>"}} << "." << 1 << false << QStringList{};
        QTest::newRow("all at once") << Settings{{"LC_ALL", "fa_IR.UTF-8"},
                                                 {"QT_SCALE_FACTOR", "2"},
                                                 {"FONTCONFIG_FILE", "<no narrow>"}}
                                     << "\u066b" << 2 << false << QStringList{};
        // Qt takes these from the arguments it is given; relfreq gives it none.
        QTest::newRow("Qt options on the command line")
            << Settings{} << "." << 1 << true
            << QStringList{"-qwindowtitle", "Foo", "-qwindowgeometry", "300x200+0+0", "-reverse"};
    }

    void windowWorks() {
        QFETCH(Settings, settings);
        QFETCH(QString, separator);
        QFETCH(int, ratio);
        QFETCH(bool, narrowFont);
        QFETCH(QStringList, arguments);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LC_NUMERIC"));
        for (const auto &[name, value] : settings)
            environment.insert(name, value == "<no narrow>" ? m_noNarrowFonts : value);
        QString errors;
        const QHash<QString, QString> shown = runProbe(environment, arguments, errors);
        QVERIFY2(!shown.isEmpty(), qPrintable(errors));

        QCOMPARE(shown.value("caption"), QStringLiteral("вариант 1"));
        const QStringList hits = shown.value("hits").split(' ');
        QCOMPARE(hits.size(), 4);
        for (const QString &text : hits) {
            bool ok = false;
            const int count = text.toInt(&ok);
            QVERIFY2(ok && count >= 61 && count <= 100, qPrintable(text));
        }
        // For the counts 74, 100, 61 and 90 that the probe sets.
        const QString &s = separator;
        QCOMPARE(shown.value("hitAnswers"), "0" + s + "74 1 0" + s + "61 0" + s + "9");
        QCOMPARE(shown.value("missAnswers"), "0" + s + "26 0 0" + s + "39 0" + s + "1");

        QCOMPARE(shown.value("title"), QStringLiteral("Теория вероятности (Тарвелин)"));
        QCOMPARE(shown.value("desktopFile"), QStringLiteral("org.relfreq.relfreq"));
        // A screen reader knows the program by its menu name; the technical name (which names
        // the window class) stays the executable's.
        QCOMPARE(shown.value("accessibleApplication"), QStringLiteral("Теория вероятности"));
        QCOMPARE(shown.value("applicationName"),
                 QFileInfo(QStringLiteral(RELFREQ_WINDOW_PROBE)).fileName());
        QCOMPARE(shown.value("direction"), QStringLiteral("left to right"));
        // The frame (2 px all round on this platform) centred on the screen where it fits; where
        // it does not (800 x 800 at 2x), its top left on the screen's.
        const QString area = shown.value("area");
        QCOMPARE(area, ratio == 1 ? QStringLiteral("0,0 800x800") : QStringLiteral("0,0 400x400"));
        QCOMPARE(shown.value("position"),
                 ratio == 1 ? QStringLiteral("6,117") : QStringLiteral("0,0"));
        QCOMPARE(shown.value("size"), QStringLiteral("784x562"));
        QCOMPARE(shown.value("ratio"), QString::number(ratio));
        QCOMPARE(shown.value("shot"), QStringLiteral("%1x%2").arg(784 * ratio).arg(562 * ratio));
        QCOMPARE(shown.value("unfitLabels"), QString());
        // Both pictures were decoded and drawn: a photo-like area, not a flat fill.
        QVERIFY2(shown.value("marksmanColours").toInt() > 100,
                 qPrintable(shown.value("marksmanColours")));
        QVERIFY2(shown.value("tableColours").toInt() > 100,
                 qPrintable(shown.value("tableColours")));

        const QString family = shown.value("captionFamily");
        if (narrowFont)
            QCOMPARE(family, QStringLiteral("Liberation Sans Narrow"));
        else
            QVERIFY2(!family.isEmpty() && !family.contains("Narrow"), qPrintable(family));
    }

    // The generator is seeded at each start: two starts in fresh processes draw different first
    // variants (the same four counts by chance: about one start pair in 2.6 million).
    void eachStartDrawsItsOwnFirstVariant() {
        QString errors;
        const auto first = runProbe(QProcessEnvironment::systemEnvironment(), {}, errors);
        QVERIFY2(!first.isEmpty(), qPrintable(errors));
        const auto second = runProbe(QProcessEnvironment::systemEnvironment(), {}, errors);
        QVERIFY2(!second.isEmpty(), qPrintable(errors));
        QCOMPARE(first.value("caption"), QStringLiteral("вариант 1"));
        QCOMPARE(second.value("caption"), QStringLiteral("вариант 1"));
        QVERIFY2(first.value("hits") != second.value("hits"), qPrintable(first.value("hits")));
    }
};

QTEST_GUILESS_MAIN(tst_OddEnvironments)
#include "tst_odd_environments.moc"
