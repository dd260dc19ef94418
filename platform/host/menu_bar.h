#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/host_types.h"
#include "platform/host/menu.h"

namespace host {

// The class of menu-bar windows.
inline constexpr char16_t kMenuBarClass[] = u"menu_worker";

// One button of a menu bar; a drop-down button opens the popup of the menu
// item at its own position.
struct MenuBarButton {
    unsigned command = 0;
    std::u16string text;
    bool dropdown = false;
};

// The device's menu bar: a window owned by an application window, lying
// across the bottom of the screen below the work area, with a soft-key
// button at its left and one at its right. Pressing a button sends its
// command to the owner as WM_COMMAND; a drop-down button does so for the
// popup items. The bar goes away with its owner.
//
// Creates and shows the bar for the owner; null without a current window
// system or an existing owner.
WindowHandle CreateMenuBar(WindowHandle owner, std::vector<MenuBarButton> buttons, std::unique_ptr<Menu> menu);
// The menu bar owned by the window, or null.
WindowHandle FindMenuBar(WindowHandle owner);
// The bar's menu; null for a window that is not a menu bar or has no menu.
Menu* GetMenuBarMenu(WindowHandle bar);
// The text of the button with the command; false when no button has it.
bool SetMenuBarButtonText(WindowHandle bar, unsigned command, const std::u16string& text);
std::u16string GetMenuBarButtonText(WindowHandle bar, unsigned command);
// Presses the button at the index (0 left, 1 right) as a tap on it would.
bool PressMenuBarButton(WindowHandle bar, int index);
// The menu-bar height of the device profile.
int GlobalMenuBarHeight();

}  // namespace host
