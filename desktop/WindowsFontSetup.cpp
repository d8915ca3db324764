// Fonts on Windows: where Windows has no "Arial" or no "Arial Narrow", the metric-compatible
// Liberation fonts built into the program stand in for them, so texts wrap and fit as designed.
#include "FontSetup.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QString>
#include <QStringList>

void PrepareFonts() {}

QString ResolveDesignFamily(const QString &family) {
    struct Stand {
        const char *family;
        const char *resource;
    };
    static const Stand stands[] = {
        {"Arial", ":/fonts/LiberationSans-Regular.ttf"},
        {"Arial Narrow", ":/fonts/LiberationSansNarrow-Regular.ttf"},
    };
    static QHash<QString, QString> resolved; // one GUI thread
    if (family.isEmpty() || !qGuiApp)
        return family;
    if (const auto known = resolved.constFind(family); known != resolved.cend())
        return *known;
    QString standIn = family;
    if (!QFontDatabase::hasFamily(family)) {
        for (const Stand &stand : stands) {
            if (family.compare(QLatin1String(stand.family), Qt::CaseInsensitive) != 0)
                continue;
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(stand.resource));
            const QStringList added = QFontDatabase::applicationFontFamilies(id);
            if (!added.isEmpty())
                standIn = added.first();
        }
    }
    resolved.insert(family, standIn);
    return standIn;
}
