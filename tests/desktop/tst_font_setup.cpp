// Start-up's font set-up: fontconfig loaded without its template listing keeps the rules, fonts
// and caches FcInit would give; the design families' stand-ins named to Qt draw the same pixels.
// Run twice by CTest: as is, and with FONTCONFIG_FILE naming no file (RELFREQ_EXPECT_PRELOAD=0),
// where the preload must leave fontconfig to FcInit.
#include "DesignFont.h"
#include "FontSetup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <fontconfig/fontconfig.h>
#include <private/qfont_p.h>
#include <private/qfontdatabase_p.h>

namespace {

QStringList strings(FcStrList *list) {
    QStringList all;
    while (FcChar8 *s = FcStrListNext(list))
        all << QString::fromUtf8(reinterpret_cast<const char *>(s));
    FcStrListDone(list);
    return all;
}

QString matched(FcConfig *config, const char *request) {
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(request));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return QStringLiteral("(no match)");
    FcChar8 *name = FcNameUnparse(match);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(name));
    FcStrFree(name);
    FcPatternDestroy(match);
    return text;
}

// The family of fontconfig's full match for `request`, as fc-match names it.
QString matchedFamily(const QString &request) {
    FcPattern *pattern = FcPatternCreate();
    const QByteArray utf8 = request.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(utf8.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    QString family;
    FcChar8 *name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char *>(name));
    if (match)
        FcPatternDestroy(match);
    return family;
}

int listedFiles(FcConfig *config) {
    FcConfigFileInfoIter iter;
    FcConfigFileInfoIterInit(config, &iter);
    int count = 0;
    do {
        FcChar8 *name = nullptr, *description = nullptr;
        FcBool enabled = FcFalse;
        if (FcConfigFileInfoIterGet(config, &iter, &name, &description, &enabled)) {
            ++count;
            FcStrFree(name);
            FcStrFree(description);
        }
    } while (FcConfigFileInfoIterNext(config, &iter));
    return count;
}

QImage drawn(const QString &family) {
    QFont font(family);
    font.setPixelSize(24);
    font.setHintingPreference(QFont::PreferFullHinting);
    QImage image(700, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::blue);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Четыре спортсмена, вариант 17: 0,61 0.39 — ответ"));
    return image;
}

} // namespace

class tst_FontSetup : public QObject {
    Q_OBJECT

private slots:
    void fontconfigHasWhatFcInitLoads() {
        FcConfig *current = FcConfigGetCurrent();
        FcConfig *usual = FcInitLoadConfigAndFonts();
        QVERIFY(current && usual);
        QCOMPARE(strings(FcConfigGetConfigFiles(current)), strings(FcConfigGetConfigFiles(usual)));
        QCOMPARE(strings(FcConfigGetFontDirs(current)), strings(FcConfigGetFontDirs(usual)));
        QCOMPARE(strings(FcConfigGetCacheDirs(current)), strings(FcConfigGetCacheDirs(usual)));
        QCOMPARE(FcConfigGetFonts(current, FcSetSystem)->nfont,
                 FcConfigGetFonts(usual, FcSetSystem)->nfont);
        QStringList ours, theirs;
        for (const char *request :
             {"Arial", "Arial Narrow", "Arial:bold:italic", "sans-serif", "serif", "monospace",
              "Times New Roman", "Courier New", ":lang=ru", "Liberation Sans Narrow:weight=200"}) {
            ours << matched(current, request);
            theirs << matched(usual, request);
        }
        QCOMPARE(ours, theirs);
        // Only the listing of the template folder is left out.
        if (qEnvironmentVariable("RELFREQ_EXPECT_PRELOAD") == QLatin1String("1"))
            QVERIFY(listedFiles(current) < listedFiles(usual));
        else
            QCOMPARE(listedFiles(current), listedFiles(usual));
        FcConfigDestroy(usual);
    }

    // The stand-in is found without scoring every font; it must be the family the full match
    // gives, for names with a strongly bound stand-in and for those left to the full match.
    void standInIsFontconfigsMatch_data() {
        QTest::addColumn<QString>("family");
        for (const char *family :
             {"Arial", "Arial Narrow", "arial  narrow", "ArialNarrow", "Helvetica",
              "Times New Roman", "Courier New", "Liberation Sans", "DejaVu Sans", "sans-serif",
              "monospace", "Verdana", "No Such Family"})
            QTest::newRow(family) << QString::fromLatin1(family);
    }
    void standInIsFontconfigsMatch() {
        QFETCH(QString, family);
        QCOMPARE(FontconfigStandIn(family), matchedFamily(family));
    }

    // Must run before anything names a design family to Qt: the first drawing goes through Qt's
    // own fallback search.
    void standInsDrawTheSame_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("standIn");
        QTest::newRow("Arial") << "Arial"
                               << "Liberation Sans";
        QTest::newRow("Arial Narrow") << "Arial Narrow"
                                      << "Liberation Sans Narrow";
    }
    void standInsDrawTheSame() {
        QFETCH(QString, family);
        QFETCH(QString, standIn);
        QVERIFY(QFontDatabase::families().contains(standIn));
        QtFontFamily *installed = QFontDatabasePrivate::instance()->family(standIn);
        QVERIFY(installed);
        QVERIFY(!installed->aliases.contains(family));
        const QImage searched = drawn(family);
        QCOMPARE(QFontInfo(QFont(family)).family(), standIn);

        const QFont design = DesignFont{family, 24}.resolve(QFont());
        QVERIFY(installed->aliases.contains(family)); // named once, on first use
        QFontCache::instance()->clear();              // no engine found the first way is reused
        QCOMPARE(design.families(), QStringList{family});
        QCOMPARE(QFontInfo(design).family(), standIn);
        QCOMPARE(QFontInfo(QFont(family)).family(), standIn);
        QVERIFY(drawn(family) == searched);
    }
};

int main(int argc, char *argv[]) {
    PrepareFonts();
    QApplication application(argc, argv);
    tst_FontSetup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_font_setup.moc"
