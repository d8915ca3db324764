#pragma once

// What an X11 desktop tells about itself, read with XCB: the work area, the font resolution and
// the frame its window manager will put around a window. Used before the application object
// exists (DesktopSetup.cpp, on a connection of its own) and by the window's placement
// (WindowPlacement.cpp, on Qt's connection). Everything here is a few round trips to the server;
// nothing waits for the window manager unless it has said that it will answer.

#include <optional>
#include <xcb/xcb.h>

namespace x11 {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

struct Desktop {
    Rect workArea;        // _NET_WORKAREA of the first desktop, else the whole root window
    double dpi = 0;       // Xft.dpi of the server's resources; 0 where none is set
    bool manager = false; // a window manager that follows the desktop conventions runs
    bool answers = false; // and it says in advance which frame it will draw
};

Desktop ReadDesktop(xcb_connection_t *connection, xcb_window_t root);

// The frame the window manager puts around `window`, mapped or not (_NET_REQUEST_FRAME_EXTENTS),
// in device pixels; nothing where the manager does not answer within a tenth of a second.
std::optional<FrameExtents> RequestFrameExtents(xcb_connection_t *connection, xcb_window_t root,
                                                xcb_window_t window);

} // namespace x11
