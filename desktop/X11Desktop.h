#pragma once

// What an X11 desktop tells about itself, read with XCB: the work area, the font resolution and
// the frame its window manager will put around a window. Used before the application object
// exists (LinuxDesktop.cpp, on a connection of its own). Everything here is a few round trips to
// the server; nothing waits for the window manager unless it has said that it will answer.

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
    // The names that question is asked and answered by.
    xcb_atom_t requestFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
};

Desktop ReadDesktop(xcb_connection_t *connection, xcb_window_t root);

// Asks the window manager which frame it will put around `window`, mapped or not
// (_NET_REQUEST_FRAME_EXTENTS), without waiting for the answer; AwaitFrameExtents() reads it, in
// device pixels, or gives nothing where none comes within a tenth of a second.
void AskFrameExtents(xcb_connection_t *connection, const Desktop &desktop, xcb_window_t root,
                     xcb_window_t window);
std::optional<FrameExtents> AwaitFrameExtents(xcb_connection_t *connection, const Desktop &desktop,
                                              xcb_window_t window);

} // namespace x11
