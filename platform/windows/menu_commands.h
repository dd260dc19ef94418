#pragma once

#include "platform/host/host_types.h"

namespace velka {

class TopLevelWindow;

// Carries out a menu command for a browser window's top-level window;
// answers 1.
//
// Partly built: only "Exit" (40015), which asks the main window to close.
// The other commands need the browser windows, dialogs and bookmarks, which
// arrive later; until then they do nothing.
int HandleMenuCommand(TopLevelWindow* window, int command);

// The hardware Back key as a hot-key message of a top-level window: 1 when
// handled.
//
// Stand-in: answers 0, so the system handles the key, until the Back key's
// handling arrives with the menu commands.
int HandleBackKey(host::WindowHandle window, host::WParam wparam, host::LParam lparam);

}  // namespace velka
