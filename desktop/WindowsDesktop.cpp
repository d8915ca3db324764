// The desktop on Windows: what a Qt program of ours does there that Qt does not do for it.
#include "Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cwchar>
#include <windows.h>

namespace {

// The window's frame as designed: a fixed dialog frame (no sizing border) and no icon in the
// title bar, which takes WS_EX_DLGMODALFRAME and no icon of the window's class (Qt gives the
// class the executable's icon; Explorer still shows that one). The client area keeps its size,
// and the frame, now of its final size, is centred on the work area of its monitor.
void makeDialogFrame(HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const LONG_PTR newStyle = (style & ~LONG_PTR(WS_THICKFRAME)) | WS_DLGFRAME;
    const LONG_PTR newExStyle = exStyle | WS_EX_DLGMODALFRAME;
    if (newStyle == style && newExStyle == exStyle)
        return;
    SetClassLongPtrW(window, GCLP_HICONSM, 0);
    SetClassLongPtrW(window, GCLP_HICON, 0);
    RECT client;
    GetClientRect(window, &client);
    SetWindowLongPtrW(window, GWL_STYLE, newStyle);
    SetWindowLongPtrW(window, GWL_EXSTYLE, newExStyle);
    RECT frame = client;
    AdjustWindowRectEx(&frame, static_cast<DWORD>(newStyle), FALSE, static_cast<DWORD>(newExStyle));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT &area = monitor.rcWork;
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    SetWindowPos(window, nullptr, left, top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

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
        return false;
    }
};

} // namespace

struct Desktop::State {
    DesktopMessages messages;
};

Desktop::Desktop(std::unique_ptr<State> state) : m_state(std::move(state)) {}
Desktop::~Desktop() = default;
Desktop::Desktop(Desktop &&) noexcept = default;
Desktop &Desktop::operator=(Desktop &&) noexcept = default;

Desktop PrepareDesktop() {
    return Desktop(std::make_unique<Desktop::State>());
}

void Desktop::adapt(QApplication &application) {
    application.installNativeEventFilter(&m_state->messages);
}

QMargins Desktop::expectedFrame() {
    return {}; // the dialog frame centres itself as the window shows
}

void Desktop::leave(int) {}
