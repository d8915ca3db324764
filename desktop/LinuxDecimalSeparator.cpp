#include "UserDecimalSeparator.h"

#include <QLocale>
#include <QString>
#include <QtGlobal>

// The numeric locale as Qt's system locale reads it, from the same variables in the same order;
// Qt keeps its reading for the whole process, this reads them again.
std::string UserDecimalSeparator() {
    QString separator = QLocale::c().decimalPoint();
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty()) {
            separator = QLocale(name).decimalPoint();
            break;
        }
    }
    return separator.isEmpty() ? std::string(".") : separator.toStdString();
}
