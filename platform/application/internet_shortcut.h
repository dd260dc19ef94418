#pragma once

namespace velka {

class CoreWindow;

// Opens the address of an Internet shortcut file (".url": key "URL" of
// section "InternetShortcut" of a settings file) in the window, in place of
// showing the file. The window's status; -1 without that section (also for
// a file that cannot be read) or without a window; 0 and nothing opened
// without the key. Throws -2 when out of memory.
[[nodiscard]] int OpenInternetShortcut(const char16_t* path, CoreWindow* window);

}  // namespace velka
