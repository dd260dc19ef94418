#pragma once

#include "platform/host/host_types.h"

namespace velka {

class TopLevelWindow;

// The commands of a browser window's menu bar.
inline constexpr int kCommandLeftSoftKey = 40026;
inline constexpr int kCommandGoTo = 40008;
inline constexpr int kCommandNewWindow = 40045;
inline constexpr int kCommandCloseWindow = 40046;
inline constexpr int kCommandNextWindow = 40094;
inline constexpr int kCommandPreviousWindow = 40093;
inline constexpr int kCommandWindowList = 40095;
inline constexpr int kCommandBack = 40010;
inline constexpr int kCommandForward = 40014;
inline constexpr int kCommandReload = 40037;
inline constexpr int kCommandGoToTop = 40041;
inline constexpr int kCommandHomePage = 40044;
inline constexpr int kCommandAddBookmark = 40055;
inline constexpr int kCommandManageBookmarks = 40057;
inline constexpr int kCommandToggleFullScreen = 40035;
inline constexpr int kCommandToggleFitToScreen = 40036;
inline constexpr int kCommandLoadImages = 40039;
inline constexpr int kCommandClearCache = 40099;
inline constexpr int kCommandDeleteCookies = 40098;
inline constexpr int kCommandDeleteHistory = 40042;
inline constexpr int kCommandPageInfo = 40096;
inline constexpr int kCommandAbout = 40040;
inline constexpr int kCommandExit = 40015;

// Carries out a menu command for a browser window's top-level window:
// directly, through a dialog, or as the user action that keys bound to the
// same thing run. Commands that need the active browser window do nothing
// without one. Answers 1.
int HandleMenuCommand(TopLevelWindow* window, int command);

// The hardware Back key as a hot-key message of a top-level window (the
// key in the high word of lParam, 0x1000 in the low word on release): 1
// when handled. Without a focused widget it goes back in the history on
// release; in a one-line field a short press deletes a character and a
// held key empties the field; in a text area each press deletes one.
int HandleBackKey(host::WindowHandle window, host::WParam wparam, host::LParam lparam);

}  // namespace velka
