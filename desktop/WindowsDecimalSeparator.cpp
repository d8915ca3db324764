#include "UserDecimalSeparator.h"

#include <QString>
#include <iterator>
#include <windows.h>

namespace {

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

} // namespace

std::string UserDecimalSeparator() {
    const QString separator = decimalSymbol();
    return separator.isEmpty() ? std::string(".") : separator.toStdString();
}
