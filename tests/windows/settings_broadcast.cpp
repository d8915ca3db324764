// Changes the user's decimal symbol and announces it as the regional settings dialog does: the
// value in HKCU\Control Panel\International, then WM_SETTINGCHANGE "intl" to every top-level
// window.
//   settings_broadcast.exe SYMBOL
#include <cwchar>
#include <windows.h>

int wmain(int argc, wchar_t *argv[]) {
    if (argc != 2)
        return 2;
    const auto bytes = static_cast<DWORD>((std::wcslen(argv[1]) + 1) * sizeof(wchar_t));
    if (RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", REG_SZ,
                        argv[1], bytes) != ERROR_SUCCESS)
        return 1;
    DWORD_PTR result = 0;
    const LRESULT sent =
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                            SMTO_ABORTIFHUNG, 5000, &result);
    return sent ? 0 : 1;
}
