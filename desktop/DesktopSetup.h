#pragma once

#include <QMargins>

// What the desktop needs settled before the application object exists. On Wayland: the window
// frame that offers the close box only (the plugin in wayland/). On X11: the scale at which the
// window with its frame fits the work area, and a question to the window manager about that
// frame, answered while the application object is made. Call it first thing in main().
void PrepareDesktop();

// The frame the X11 window manager will draw around the window, in device pixels, as it answered
// PrepareDesktop(); nothing where there is no manager, it did not say, or on other platforms.
// The first call closes PrepareDesktop()'s connection.
QMargins ExpectedFrame();

// Called with the event loop's result once it has returned. On Wayland it ends the process at
// once, without Qt's teardown of its Wayland connection: Qt 6.4 can deadlock there, its two
// event threads each waiting on the other's read (seen on a loaded machine, about one close in
// five), and the window would be gone while the program kept running. The compositor frees
// what the connection held. Elsewhere it returns, and the program ends as usual.
void LeaveDesktop(int exitCode);
