#pragma once

#include "platform/host/host_types.h"
#include "platform/windows/menu_commands_list.h"

namespace velka {

class TopLevelWindow;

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
