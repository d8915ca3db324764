#include "FontSetup.h"

#include <QString>

#if RELFREQ_FONTCONFIG
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>
#include <QStringList>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
// Qt's platform font API has no compatibility promise between minor versions; only its static
// registerAliasToFontFamily is used, checked with Qt 6.4 (tst_font_setup fails if it stops
// working). Qt has no public way to name an alias, and QFont::insertSubstitution only adds a
// family tried after the fallback search for the design family, so it costs instead of saving.
#include <qpa/qplatformfontdatabase.h>
#endif

void PrepareFonts() {
#if RELFREQ_FONTCONFIG
    // FcInit reads the configuration, then also parses every file of fontconfig's template
    // folder (conf.avail) only to list their descriptions for fc-conflist; nothing of that reaches
    // the rules, and it is a tenth of start-up. The rest of FcInit's work, step for step:
    // the default configuration and its includes, the font set from the caches, made current.
    // FcInit also sets fontconfig's tracing up (FC_DEBUG); leave that to it. The reference
    // counting below is that of fontconfig 2.14, where FcConfigSetCurrent takes a reference of
    // its own (checked with 2.14.1; older versions took over the caller's).
    if (std::getenv("FC_DEBUG") || FcGetVersion() < 21400)
        return;
    FcConfig *config = FcConfigCreate();
    if (!config)
        return;
    bool loaded = FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (loaded) {
        // A configuration naming no cache folder gets FcInit's fallback folder and warning.
        FcStrList *caches = FcConfigGetCacheDirs(config);
        loaded = caches && FcStrListNext(caches);
        if (caches)
            FcStrListDone(caches);
    }
    if (loaded && FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    // Ours is dropped; once current, fontconfig holds the configuration as it holds FcInit's
    // (Qt's font database releases it at exit).
    FcConfigDestroy(config);
#endif
}

void ResolveDesignFamily(const QString &family) {
#if RELFREQ_FONTCONFIG
    static QSet<QString> done; // one GUI thread
    if (family.isEmpty() || !qGuiApp || done.contains(family))
        return;
    done.insert(family);
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive))
        return;

    // The family fontconfig itself would draw for the name, as Qt's fallback search finds it.
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return;
    QString substitute;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8 *matched = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch)
                substitute = QString::fromUtf8(reinterpret_cast<const char *>(matched));
            FcPatternDestroy(match);
        }
    }
    FcPatternDestroy(pattern);
    if (installed.contains(substitute))
        QPlatformFontDatabase::registerAliasToFontFamily(substitute, family);
#else
    Q_UNUSED(family);
#endif
}
