#pragma once

class QMargins;
class QWidget;

// Places a window that is about to be shown for the first time so that its frame is centred on
// the available area of its screen; where the window is larger than that area, the frame's top
// left stays inside it, so the title bar is always on the screen. `frame` is the frame the window
// manager will draw, in device pixels (Desktop::expectedFrame()), so the window is not moved once
// it shows; nothing where it is not known (Wayland compositors place windows themselves).
void PlaceCentred(QWidget &window, const QMargins &frame);
