#pragma once

#include "platform/host/host_types.h"
#include "platform/shell_windows.h"

namespace velka {

class Application;

inline constexpr int kDataFolderCapacity = 260;

// Process-wide values of the start routine and the main window.
// The data folder, always ending in a backslash once the start routine has
// run.
extern char16_t GlobalDataFolderPath[kDataFolderCapacity];
// The library's own module.
inline void* GlobalModuleHandle = nullptr;
// The number of the registered message "WM_VELKA_FOCUS_VELKA".
inline unsigned GlobalFocusMessageId = 0;

// Private messages of the main window.
inline constexpr unsigned WM_BROWSER_START = 0x9001;
// The wParam of WM_BROWSER_START when the launcher's URL opens in place of
// the home page.
inline constexpr unsigned kStartWithoutHomePage = 1;
inline constexpr unsigned WM_CONNECTION_NOTICE = 0x8064;

inline constexpr char16_t kMainWindowClass[] = u"Velka";
inline constexpr char16_t kMainWindowTitle[] = u"VelkaMainWindow";
inline constexpr char16_t kFocusMessageName[] = u"WM_VELKA_FOCUS_VELKA";

// Makes sure the data folder (the application-data folder followed by
// "Velka", no trailing backslash) exists: 1 it existed, 0 it was created, -2
// the path does not fit, -3 creating it failed, -4 any other failure of the
// existence test.
[[nodiscard]] int EnsureDataFolder(host::WindowHandle owner, char16_t* buffer, int capacity);
// 0, or -1 when registering a class failed.
[[nodiscard]] int RegisterWindowClasses();
// Posts WM_BROWSER_START; the home page opens unless with_home_page is
// false.
bool PostStartMessage(bool with_home_page);
// The end of a run: the network connection, the bookmarks, the core.
void ShutDownApplication(Application* application);
// The library's attach notification: keeps the module on process attach (1).
int RecordModuleHandle(void* module, int reason);

// The start routine behind the library's export: runs the application on
// the calling thread and returns 0 when the user has quit or the start
// failed. Without a window system it makes one from the launcher's options
// for the run.
int RunStartRoutine();

}  // namespace velka
