#pragma once

class QWidget;

// Places a window that is about to be shown for the first time so that its frame is centred on
// the available area of its screen; where the window is larger than that area, the frame's top
// left stays inside it, so the title bar is always on the screen. On X11 the window manager has
// been asked beforehand which frame it will draw (ExpectedFrame() in DesktopSetup.h), so the
// window is not moved once it shows. Elsewhere the frame counts as nothing (Wayland compositors
// place windows themselves).
void PlaceCentred(QWidget &window);
