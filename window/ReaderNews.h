#pragma once

// How the platform's screen readers hear news that no move of the user's focus reveals; one
// file per accessibility bridge, chosen by the build (CMakeLists.txt).
//
// AT-SPI (Linux): Qt 6.4 has no announcement event, and Orca 43 speaks news only when the
// accessible focus moves to it, then reviews the window from there. So the news is a focused
// notification, in the place of the control it is about.
// UI Automation (Windows): Qt 6.4 raises UIA's notification event (UiaRaiseNotificationEvent)
// for a value-change event that carries a string; Narrator and NVDA speak it and leave their
// own cursor where it is. So the news is that event, sent from a notification on no place of
// the screen, and the focus stays.
bool ReadersHearNewsByFocus();
