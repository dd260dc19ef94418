#pragma once

#include "platform/host/host_types.h"
#include "platform/windows/menu_commands_list.h"

namespace velka {

// The program's menu-bar resources.
inline constexpr int kBrowserMenuBar = 102;
inline constexpr int kGoToMenuBar = 105;
inline constexpr int kManageBookmarksMenuBar = 116;
inline constexpr int kDialogMenuBar = 121;

// Makes the menu bar of the resource for the owner, with its resource
// texts; null for an unknown resource or when it cannot be made.
host::WindowHandle CreateMenuBarFromResource(host::WindowHandle owner, int resource_id);

// Replaces the texts of the menu bar's buttons and menus by language
// strings where the language table has them: 0, -3 for a null window, -1
// for a menu bar without a menu.
[[nodiscard]] int LocalizeMenuBar(host::WindowHandle bar);

}  // namespace velka
