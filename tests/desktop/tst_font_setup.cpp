// Start-up's font set-up: fontconfig loaded without its template listing keeps the rules, fonts
// and caches FcInit would give; the design families' stand-ins, asked for by name, draw the same
// pixels as Qt's own search for the design families.
// Run twice by CTest: as is, and with FONTCONFIG_FILE naming no file (RELFREQ_EXPECT_PRELOAD=0),
// where the preload must leave fontconfig to FcInit.
#include "DesignFont.h"
#include "FontSetup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <iterator>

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

// Whether a font of `family` (any font where empty) covers `language`.
bool hasLanguage(const QString &family, const char *language) {
    FcPattern *pattern = FcPatternCreate();
    if (!family.isEmpty())
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcLangSet *languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8 *>(language));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcLangSetDestroy(languages);
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// Makes `config` fontconfig's current configuration for as long as it lives, then the one that
// was current before; the configuration given is released with it.
class CurrentConfig {
public:
    explicit CurrentConfig(FcConfig *config)
        : m_config(config), m_previous(FcConfigReference(nullptr)) {
        FcConfigSetCurrent(m_config);
    }
    ~CurrentConfig() {
        FcConfigSetCurrent(m_previous);
        FcConfigDestroy(m_previous);
        FcConfigDestroy(m_config);
    }
    CurrentConfig(const CurrentConfig &) = delete;
    CurrentConfig &operator=(const CurrentConfig &) = delete;

private:
    FcConfig *m_config;
    FcConfig *m_previous;
};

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

    // A family that fontconfig binds weakly must not outrank what the request binds more
    // strongly: here a language that the weakly bound family's fonts lack but another installed
    // font has. The stand-in is fontconfig's full match, a font with that language. In a
    // configuration of the test's own, the system's fonts and one rule, so that no other family
    // in the request's list (the system rules name many, some non-ASCII) changes the case.
    void weakFamilyDoesNotOutrankLanguage() {
        const QString weak = QStringLiteral("Liberation Sans"); // fonts-liberation
        const QByteArray setup = "<fontconfig><dir>/usr/share/fonts</dir>"
                                 "<cachedir>/var/cache/fontconfig</cachedir></fontconfig>";
        FcConfig *config = FcConfigCreate();
        QVERIFY(FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8 *>(setup.constData()), FcTrue));
        QVERIFY(FcConfigBuildFonts(config));
        const CurrentConfig current(config);

        const char *const candidates[] = {"hy", "ka", "am", "km", "th", "he", "ar", "hi", "ja"};
        const auto found =
            std::find_if(std::begin(candidates), std::end(candidates), [&weak](const char *code) {
                return !hasLanguage(weak, code) && hasLanguage({}, code);
            });
        if (found == std::end(candidates))
            QSKIP("no installed font covers a language that Liberation Sans lacks");
        const QByteArray language(*found);
        const QByteArray rule = "<fontconfig><match target=\"pattern\">"
                                "<test name=\"family\"><string>Relfreq Weak Test</string></test>"
                                "<edit name=\"lang\" mode=\"assign\" binding=\"strong\">"
                                "<string>" +
                                language +
                                "</string></edit>"
                                "<edit name=\"family\" mode=\"append\" binding=\"weak\">"
                                "<string>" +
                                weak.toLatin1() + "</string></edit></match></fontconfig>";
        QVERIFY(FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8 *>(rule.constData()), FcTrue));
        const QString standIn = FontconfigStandIn(QStringLiteral("Relfreq Weak Test"));
        QVERIFY2(standIn != weak, language.constData());
        QVERIFY2(hasLanguage(standIn, language.constData()), qPrintable(standIn));
    }

    // Must run before anything names a design family to Qt: the first drawing goes through Qt's
    // own fallback search. The design font names the stand-in itself and draws the same.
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
        QVERIFY(!QFontDatabase::families().contains(family));
        const QImage searched = drawn(family);
        QCOMPARE(QFontInfo(QFont(family)).family(), standIn);

        const QFont design = DesignFont{family, 24}.resolve(QFont());
        QCOMPARE(design.families(), QStringList{standIn});
        QCOMPARE(QFontInfo(design).family(), standIn);
        QVERIFY(drawn(standIn) == searched);
    }

    // An installed family is asked for as it is, whatever fontconfig's rules say about it.
    void installedFamilyIsKept() {
        QCOMPARE(ResolveDesignFamily(QStringLiteral("Liberation Sans Narrow")),
                 QStringLiteral("Liberation Sans Narrow"));
        QCOMPARE(ResolveDesignFamily(QStringLiteral("liberation sans")),
                 QStringLiteral("liberation sans"));
        QCOMPARE(ResolveDesignFamily(QString()), QString());
    }
};

int main(int argc, char *argv[]) {
    PrepareFonts();
    QApplication application(argc, argv);
    tst_FontSetup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_font_setup.moc"
