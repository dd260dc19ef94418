#pragma once

#include "platform/host/host_types.h"

namespace velka {

class TopLevelWindow;

// Process-wide windows of the shell, set by the start routine, the main
// window and the application object, read by the windows of the platform.
// The main window; null until its creation message arrives.
inline host::WindowHandle GlobalMainWindowHandle = nullptr;
// The top-level browser window that had the focus last.
inline host::WindowHandle GlobalRememberedActiveWindow = nullptr;
// The top-level window object of the active browser window.
inline TopLevelWindow* GlobalActiveTopLevelWindow = nullptr;

// Sent to the main window by a top-level window while it is destroyed.
inline constexpr unsigned WM_WINDOW_GONE = 0x90A3;

}  // namespace velka
