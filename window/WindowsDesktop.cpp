/*
 * Fits a Qt widgets application to Windows by filling in fonts and reacting to native messages. A
 * startup hook runs the setup while the application object is being constructed, so fonts are
 * substituted before the first window exists. From then on a message filter gives ordinary
 * top-level windows a dialog frame as they are shown, and passes regional changes to them as Qt
 * events.
 */
#include "WindowsDesktop.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>
#include <algorithm>
#include <cwchar>
#include <windows.h>

namespace {

void registerMissingFonts() {
    struct Stand {
        const char *family;
        const char *resource;
    };
    static const Stand stands[] = {
        {"Arial", ":/fonts/LiberationSans-Regular.ttf"},
        {"Arial Narrow", ":/fonts/LiberationSansNarrow-Regular.ttf"},
    };
    // An installed family wins. If loading fails, the family list is empty and no substitution is
    // made.
    for (const Stand &stand : stands) {
        const QString family = QString::fromLatin1(stand.family);
        if (QFontDatabase::hasFamily(family))
            continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(stand.resource));
        const QStringList added = QFontDatabase::applicationFontFamilies(id);
        if (!added.isEmpty())
            QFont::insertSubstitution(family, added.first());
    }
}

// A dialog frame (no sizing border) and WS_EX_DLGMODALFRAME, which keeps the icon out of the
// title bar; the class icon Qt sets from the executable stays for the taskbar. The client area
// keeps its size.
void makeDialogFrame(HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const LONG_PTR newStyle = (style & ~LONG_PTR(WS_THICKFRAME)) | WS_DLGFRAME;
    const LONG_PTR newExStyle = exStyle | WS_EX_DLGMODALFRAME;
    // Showing a window again ends here, since the bits are already set.
    if (newStyle == style && newExStyle == exStyle)
        return;
    // Measured before the styles change, because the new frame may have other widths. A 400x300
    // client at (108,131) gives wanted = {108,131,508,431}, which AdjustWindowRectEx then widens
    // by the frame.
    RECT client;
    GetClientRect(window, &client);
    RECT frame;
    GetWindowRect(window, &frame);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    SetWindowLongPtrW(window, GWL_STYLE, newStyle);
    SetWindowLongPtrW(window, GWL_EXSTYLE, newExStyle);
    RECT wanted = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    AdjustWindowRectEx(&wanted, static_cast<DWORD>(newStyle), FALSE,
                       static_cast<DWORD>(newExStyle));
    // SWP_FRAMECHANGED makes Windows apply the new styles to the frame.
    SetWindowPos(window, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                 wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Null for windows that are no top-level widget's; internalWinId() avoids creating native handles
// during the search.
QWidget *topLevelWidgetOf(HWND window) {
    const QWidgetList widgets = QApplication::topLevelWidgets();
    const auto found = std::find_if(widgets.begin(), widgets.end(), [window](QWidget *widget) {
        return widget->internalWinId() == reinterpret_cast<WId>(window);
    });
    return found == widgets.end() ? nullptr : *found;
}

class DesktopMessages final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        // A zero wParam means hiding. The type test leaves dialogs, popups and tool tips alone.
        if (msg->message == WM_SHOWWINDOW && msg->wParam) {
            if (QWidget *widget = topLevelWidgetOf(msg->hwnd);
                widget && widget->isWindow() && widget->windowType() == Qt::Window)
                makeDialogFrame(msg->hwnd);
        } else if (msg->message == WM_SETTINGCHANGE && msg->lParam &&
                   std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"intl") == 0) {
            // Every top-level window gets the broadcast: each passes it to its own widget.
            if (QWidget *widget = topLevelWidgetOf(msg->hwnd)) {
                QEvent change(QEvent::LocaleChange);
                QCoreApplication::sendEvent(widget, &change);
            }
        }
        // False lets Qt handle the message as well.
        return false;
    }
};

} // namespace

void AdaptToWindowsDesktop() {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    registerMissingFonts();
    // Static because Qt does not take ownership of the filter, which must outlive this call.
    static DesktopMessages messages;
    QCoreApplication::instance()->installNativeEventFilter(&messages);
}

Q_COREAPP_STARTUP_FUNCTION(AdaptToWindowsDesktop)
