// Fonts where Qt draws through fontconfig (Linux and the other Unix systems).
#include "FontSetup.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QList>
#include <QSet>
#include <QStringList>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
// Qt's platform font API has no compatibility promise between minor versions; only its static
// registerAliasToFontFamily is used, checked with Qt 6.4 (tst_font_setup fails if it stops
// working). Qt has no public way to name an alias, and QFont::insertSubstitution only adds a
// family tried after the fallback search for the design family, so it costs instead of saving.
#include <qpa/qplatformfontdatabase.h>

void PrepareFonts() {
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
}

namespace {

bool isAscii(const FcChar8 *text) {
    for (; *text; ++text)
        if (*text >= 0x80)
            return false;
    return true;
}

// fontconfig's comparison of family names, blanks and ASCII case ignored; for ASCII names only.
bool sameFamily(const FcChar8 *a, const FcChar8 *b) {
    auto lower = [](FcChar8 c) { return c >= 'A' && c <= 'Z' ? FcChar8(c - 'A' + 'a') : c; };
    for (;;) {
        while (*a == ' ')
            ++a;
        while (*b == ' ')
            ++b;
        if (lower(*a) != lower(*b))
            return false;
        if (!*a)
            return true;
        ++a;
        ++b;
    }
}

// Of `families` (in order), the first that fontconfig has a font of that is not a variable
// font's master: that font's own spelling of it. Null if there is none, or if a font's names are
// beyond sameFamily (left to FcFontMatch then; a font without a name would even rank first).
const FcChar8 *firstWithFixedFont(const QList<const FcChar8 *> &families) {
    qsizetype first = families.size();
    const FcChar8 *spelling = nullptr;
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        const FcFontSet *fonts = FcConfigGetFonts(nullptr, set);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcPattern *font = fonts->fonts[i];
            FcChar8 *name = nullptr;
            int k = 0;
            for (; FcPatternGetString(font, FC_FAMILY, k, &name) == FcResultMatch; ++k) {
                if (!isAscii(name))
                    return nullptr;
                for (qsizetype j = 0; j < first; ++j) {
                    FcBool variable = FcFalse;
                    if (sameFamily(name, families[j]) &&
                        !(FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch &&
                          variable)) {
                        first = j;
                        spelling = name;
                    }
                }
            }
            if (k == 0)
                return nullptr;
        }
    }
    return spelling;
}

// FcFontMatch's family for a substituted pattern, without scoring every font (that costs as
// much again as the substitution; fontconfig 2.14's ranking). A strongly bound family ranks
// above everything but the file, format, variability, scalability, colour, foundry and
// character set asked for, and FcDefaultSubstitute's variable=false is the only one of those
// the pattern has: so the match is of the first strongly bound family with a font that is not a
// variable master. Past the strong families the document language outranks the rest, so
// anything else is left to FcFontMatch (empty result).
QString firstStrongFamily(FcPattern *pattern) {
    FcValue value;
    for (const char *object :
         {FC_FILE, FC_FONTFORMAT, FC_SCALABLE, FC_COLOR, FC_FOUNDRY, FC_CHARSET})
        if (FcPatternGet(pattern, object, 0, &value) == FcResultMatch)
            return {};
    FcBool variable = FcTrue;
    if (FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) != FcResultMatch || variable ||
        FcPatternGet(pattern, FC_VARIABLE, 1, &value) == FcResultMatch)
        return {};
    QList<const FcChar8 *> strong;
    FcValueBinding binding = FcValueBindingWeak;
    for (int i = 0;
         FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch &&
         binding == FcValueBindingStrong;
         ++i) {
        if (value.type != FcTypeString || !isAscii(value.u.s))
            return {};
        strong.append(value.u.s);
    }
    const FcChar8 *family = firstWithFixedFont(strong);
    return family ? QString::fromUtf8(reinterpret_cast<const char *>(family)) : QString();
}

} // namespace

QString FontconfigStandIn(const QString &family) {
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return {};
    QString standIn;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        standIn = firstStrongFamily(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern *match = standIn.isEmpty() ? FcFontMatch(nullptr, pattern, &result) : nullptr;
        FcChar8 *matched = nullptr;
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch)
            standIn = QString::fromUtf8(reinterpret_cast<const char *>(matched));
        if (match)
            FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return standIn;
}

void ResolveDesignFamily(const QString &family) {
    static QSet<QString> done; // one GUI thread
    if (family.isEmpty() || !qGuiApp || done.contains(family))
        return;
    done.insert(family);
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive))
        return;

    // The family fontconfig itself would draw for the name, as Qt's fallback search finds it.
    const QString substitute = FontconfigStandIn(family);
    if (installed.contains(substitute))
        QPlatformFontDatabase::registerAliasToFontFamily(substitute, family);
}
