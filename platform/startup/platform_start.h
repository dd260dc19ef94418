#pragma once

#include "platform/host/host_types.h"
#include "platform/message_loop.h"

namespace velka {

class TopLevelWindow;

// The top-level window object that stands for the hidden main window.
inline TopLevelWindow* GlobalMainTopLevelWindow = nullptr;

// The main window's 100 ms housekeeping timer (0 when none).
inline unsigned GlobalMainTimerId = 0;
// The main timer's ticks since the last pass over the windows (0 to 8).
inline int GlobalMainTimerTicks = 0;

// The second start-up stage: the main timer and the core start-up. 1 on
// success, 0 when the core start-up threw a negative status.
[[nodiscard]] int StartPlatformAndCore();

// The main window's WM_DESTROY: sets the closing flag, stops the main timer
// and posts the quit message.
void StopPlatform();

// Every WM_TIMER of the main window. Every tick runs the pending-socket
// passes; the rest of the housekeeping runs once the core is complete
// (delayed-message queue, browser-windows port and preference store); until
// those exist the tick answers 0, as timer 123 does. Every ninth tick is the
// windows' pass through the port; the others answer the default window
// procedure's result.
//
// Partly built: the expiry of secure sessions arrives with the URL manager's
// secure sessions.
host::LResult OnMainTimer(host::WindowHandle window, unsigned message, host::WParam timer_id, host::LParam lparam);

}  // namespace velka
