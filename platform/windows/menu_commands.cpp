/*
 * Turns the exit command into a close message posted to the main window, so the handler returns
 * without waiting for the close; other commands get the same answer.
 */
#include "platform/windows/menu_commands.h"

#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/shell_windows.h"

namespace velka {

namespace {

// Must equal the exit number in the menu command list, which the menu items carry.
constexpr int kCommandExit = 40015;

}  // namespace

int HandleMenuCommand(TopLevelWindow*, int command) {
    if (command == kCommandExit && MainWindowHandle) host::PostMessage(MainWindowHandle, host::kWmClose, 0, 0);
    return 1;
}

int HandleBackKey(host::WindowHandle, host::WParam, host::LParam) {
    return 0;
}

}  // namespace velka
