#include "UserDecimalSeparator.h"

#include <QLocale>
#include <QtGlobal>

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The numeric locale as Qt's system locale reads it, from the same variables in the
// same order; Qt keeps its reading for the whole process, this reads them again.
QLocale numericLocale() {
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return QLocale(name);
    }
    return QLocale::c();
}
#else
QLocale numericLocale() {
    return QLocale::system();
}
#endif

} // namespace

std::string UserDecimalSeparator() {
    const QString separator = numericLocale().decimalPoint();
    return separator.isEmpty() ? std::string(".") : separator.toStdString();
}
