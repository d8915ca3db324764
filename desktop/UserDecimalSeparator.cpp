#include "UserDecimalSeparator.h"

#include <QLocale>
#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <iterator>
#include <windows.h>
#endif

namespace {

#if defined(Q_OS_WIN)
// The regional settings write the user's decimal symbol here, and Windows reports this value
// as the user's override. It is read here rather than through GetLocaleInfoEx alone because a
// running process may keep its own copy of the locale data (Wine does) and would not see a
// change announced by the "intl" broadcast.
QString registryDecimalSymbol() {
    wchar_t value[16]; // Windows allows up to three characters
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", RRF_RT_REG_SZ,
                     nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return QString::fromWCharArray(value);
}

QString decimalSymbol() {
    if (QString symbol = registryDecimalSymbol(); !symbol.isEmpty())
        return symbol;
    wchar_t value[16];
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, value,
                                       static_cast<int>(std::size(value)));
    return length > 1 ? QString::fromWCharArray(value, length - 1) : QString();
}
#elif defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The numeric locale as Qt's system locale reads it, from the same variables in the
// same order; Qt keeps its reading for the whole process, this reads them again.
QString decimalSymbol() {
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return QLocale(name).decimalPoint();
    }
    return QLocale::c().decimalPoint();
}
#else
QString decimalSymbol() {
    return QLocale::system().decimalPoint();
}
#endif

} // namespace

std::string UserDecimalSeparator() {
    const QString separator = decimalSymbol();
    return separator.isEmpty() ? std::string(".") : separator.toStdString();
}
