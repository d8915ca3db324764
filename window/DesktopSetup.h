#pragma once

// What the desktop needs settled before the application object exists: on Wayland, the window
// frame that offers the close box only (the plugin in wayland/); and the scale at which the
// window fits the screen. Call it first thing in main().
void PrepareDesktop();
