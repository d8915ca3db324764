// What Windows itself says of a top-level window, for the Wine window test, as shell
// assignments: the window's and the client area's rectangles in screen coordinates, and the
// frame's styles.
//   window_info.exe TITLE        (exit code 1: no such window shown yet)
#include <cstdio>
#include <windows.h>

int wmain(int argc, wchar_t *argv[]) {
    if (argc != 2)
        return 2;
    const HWND window = FindWindowW(nullptr, argv[1]);
    if (!window || !IsWindowVisible(window))
        return 1; // not yet: the frame is final once the window is shown
    RECT frame;
    RECT client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    std::printf("frame_x=%ld frame_y=%ld frame_w=%ld frame_h=%ld\n", frame.left, frame.top,
                frame.right - frame.left, frame.bottom - frame.top);
    std::printf("client_x=%ld client_y=%ld client_w=%ld client_h=%ld\n", origin.x, origin.y,
                client.right, client.bottom);
    std::printf("sizing=%d minimize=%d maximize=%d sysmenu=%d modalframe=%d\n",
                (style & WS_THICKFRAME) != 0, (style & WS_MINIMIZEBOX) != 0,
                (style & WS_MAXIMIZEBOX) != 0, (style & WS_SYSMENU) != 0,
                (exStyle & WS_EX_DLGMODALFRAME) != 0);
    std::printf("caption_h=%d button_w=%d border=%d\n", GetSystemMetrics(SM_CYCAPTION),
                GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CXFIXEDFRAME));
    return 0;
}
