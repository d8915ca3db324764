// Fonts where Qt draws through fontconfig (Linux and the other Unix systems).
#include "FontSetup.h"
#include "StartupOutput.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>
#include <cstdlib>
#include <fontconfig/fontconfig.h>

namespace {

// Where the process ends without Qt's teardown, as when Qt ends it with exit() because the X
// server went away, fontconfig's configuration would stay allocated, and its patterns hold their
// elements by offsets that leak checkers cannot follow, so they report them lost. Released at
// exit, after everything else; after Qt's teardown only fontconfig's own caches are left.
void releaseFontconfig() {
    FcFini();
}

} // namespace

void PrepareFonts() {
    std::atexit(releaseFontconfig);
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
    // What the configuration files make fontconfig say is held: where they do not load, FcInit
    // reads them again later and says it all again itself, so ours is dropped.
    CaptureRawStderr();
    bool loaded = FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (loaded) {
        // A configuration naming no cache folder gets FcInit's fallback folder and warning.
        FcStrList *caches = FcConfigGetCacheDirs(config);
        loaded = caches && FcStrListNext(caches);
        if (caches)
            FcStrListDone(caches);
    }
    loaded = loaded && FcConfigBuildFonts(config);
    RestoreRawStderr(loaded);
    if (loaded)
        FcConfigSetCurrent(config);
    // Ours is dropped; once current, fontconfig holds the configuration as it holds FcInit's
    // (Qt's font database releases it at exit).
    FcConfigDestroy(config);
}

QString FontconfigStandIn(const QString &family) {
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return {};
    QString standIn;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8 *matched = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch)
                standIn = QString::fromUtf8(reinterpret_cast<const char *>(matched));
            FcPatternDestroy(match);
        }
    }
    FcPatternDestroy(pattern);
    return standIn;
}

QString ResolveDesignFamily(const QString &family) {
    static QHash<QString, QString> resolved; // one GUI thread
    if (family.isEmpty() || !qGuiApp)
        return family;
    if (const auto known = resolved.constFind(family); known != resolved.cend())
        return *known;
    const QStringList installed = QFontDatabase::families();
    QString standIn = family;
    if (!installed.contains(family, Qt::CaseInsensitive)) {
        // The family fontconfig itself would draw for the name, as Qt's fallback search finds it.
        const QString substitute = FontconfigStandIn(family);
        if (installed.contains(substitute))
            standIn = substitute;
    }
    resolved.insert(family, standIn);
    return standIn;
}
