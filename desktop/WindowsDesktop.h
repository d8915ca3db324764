#pragma once

// What a Qt program of ours does on the Windows desktop that Qt does not do for it. The object
// library relfreq_windows runs it by itself as soon as the application object is made, before
// any window, in the program and in its tests alike:
//  - where Windows has no "Arial" or no "Arial Narrow", the metric-compatible Liberation fonts
//    built into the program stand in for them, so texts wrap and fit as designed;
//  - the desktop's "intl" settings broadcast (WM_SETTINGCHANGE), which Qt 6.4's Windows platform
//    does not pass on, reaches each top-level widget as QEvent::LocaleChange;
//  - top-level windows get a fixed dialog frame with no icon in the title bar, centred on their
//    monitor as a whole (frame included).
// Other systems do not build it.
void AdaptToWindowsDesktop();
