#include "UserDecimalSeparator.h"

#include <QLocale>
#include <QtGlobal>

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Qt reads the environment for its system locale once per process; to follow a
// change we read the numeric locale the same way it does, in the same order.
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
