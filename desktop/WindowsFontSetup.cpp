// Fonts on Windows: where Windows has no "Arial" or no "Arial Narrow", the metric-compatible
// Liberation fonts built into the program stand in for them, so texts wrap and fit as designed.
#include "FontSetup.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>
#include <QString>
#include <QStringList>

void PrepareFonts() {}

void ResolveDesignFamily(const QString &family) {
    struct Stand {
        const char *family;
        const char *resource;
    };
    static const Stand stands[] = {
        {"Arial", ":/fonts/LiberationSans-Regular.ttf"},
        {"Arial Narrow", ":/fonts/LiberationSansNarrow-Regular.ttf"},
    };
    static QSet<QString> done; // one GUI thread
    if (family.isEmpty() || !qGuiApp || done.contains(family))
        return;
    done.insert(family);
    for (const Stand &stand : stands) {
        if (family.compare(QLatin1String(stand.family), Qt::CaseInsensitive) != 0 ||
            QFontDatabase::hasFamily(family))
            continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(stand.resource));
        const QStringList added = QFontDatabase::applicationFontFamilies(id);
        if (!added.isEmpty())
            QFont::insertSubstitution(family, added.first());
    }
}
