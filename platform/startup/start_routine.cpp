#include "platform/startup/start_routine.h"

#include <dlfcn.h>

#include <memory>
#include <string>

#include "platform/application/application.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/host/file_system.h"
#include "platform/host/quit_signals.h"
#include "platform/host/task_bar.h"
#include "platform/host/utf16.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/startup/main_window.h"
#include "platform/network/connection_manager.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/second_start_inbox.h"
#include "platform/startup/core_startup.h"
#include "platform/startup/platform_start.h"
#include "platform/application/progress_bar.h"

namespace velka {

char16_t GlobalDataFolderPath[kDataFolderCapacity] = u"\\Storage Card\\Application Data\\Velka\\";

namespace {

constexpr char16_t kDataFolderName[] = u"Velka";
constexpr int kProcessAttach = 1;
constexpr unsigned kRedrawOnResize = host::kCsHRedraw | host::kCsVRedraw;

std::size_t TextLength(const char16_t* text) {
    return host::Utf16Length(text);
}

// The library's attach notification.
__attribute__((constructor)) void OnLibraryAttach() {
    Dl_info info{};
    void* module = dladdr(reinterpret_cast<void*>(&OnLibraryAttach), &info) ? info.dli_fbase : nullptr;
    RecordModuleHandle(module, kProcessAttach);
}

}  // namespace

int RecordModuleHandle(void* module, int reason) {
    if (reason == kProcessAttach) GlobalModuleHandle = module;
    return 1;
}

int EnsureDataFolder(host::WindowHandle, char16_t* buffer, int capacity) {
    if (capacity > kDataFolderCapacity) capacity = kDataFolderCapacity;
    std::u16string app_data;
    if (!host::GetSpecialFolderPath(host::kFolderApplicationData, app_data)) return -4;
    std::size_t name_length = TextLength(kDataFolderName);
    if (app_data.size() + name_length + 2 > static_cast<std::size_t>(capacity)) return -2;
    if (app_data.empty() || app_data.back() != u'\\') app_data += u'\\';
    app_data += kDataFolderName;
    std::char_traits<char16_t>::copy(buffer, app_data.c_str(), app_data.size() + 1);

    if (host::GetFileAttributes(buffer) != host::kInvalidFileAttributes) return 1;
    unsigned error = host::GetLastError();
    if (error != host::kErrorFileNotFound && error != host::kErrorPathNotFound) return -4;
    return host::CreateDirectory(buffer) ? 0 : -3;
}

int RegisterWindowClasses() {
    host::WindowClass main_class{kRedrawOnResize, &MainWindowProc, kMainWindowClass};
    if (!host::RegisterWindowClass(main_class)) return -1;
    host::WindowClass progress_class{kRedrawOnResize, &ProgressBarWindowProc, kProgressBarClass};
    if (!host::RegisterWindowClass(progress_class)) return -1;
    GlobalFocusMessageId = host::RegisterWindowMessage(kFocusMessageName);
    return 0;
}

bool PostStartMessage(bool with_home_page) {
    return host::PostMessage(GlobalMainWindowHandle, WM_BROWSER_START, with_home_page ? 0 : kStartWithoutHomePage, 0);
}

void ShutDownApplication(Application*) {
    ConnectionManager::Instance()->Release();
    // Saves the bookmarks file.
    DestroyBookmarkManager();
    ShutDownCore();
}

namespace {

// The run itself, on a window system that exists.
int RunApplication(const host::DeviceConfig& config) {
    if (EnsureDataFolder(GlobalMainWindowHandle, GlobalDataFolderPath, kDataFolderCapacity) < 0) return 0;
    std::size_t length = TextLength(GlobalDataFolderPath);
    if (length == 0 || GlobalDataFolderPath[length - 1] != u'\\') {
        GlobalDataFolderPath[length] = u'\\';
        GlobalDataFolderPath[length + 1] = 0;
    }
    // A program already running in this data folder takes this start's URL.
    std::string socket_path;
    if (host::MapDevicePath(std::u16string(GlobalDataFolderPath) + u"velka.sock", socket_path) &&
        host::HandOverToRunningProgram(socket_path, config.start_url))
        return 0;

    GlobalPlatformFactory = new (std::nothrow) HostPlatformFactory();
    if (!GlobalPlatformFactory) return 0;
    if (RegisterWindowClasses() < 0) {
        delete GlobalPlatformFactory;
        return 0;
    }
    host::WindowHandle window = host::CreateWindow(0, kMainWindowClass, kMainWindowTitle, host::kWsClipChildren,
                                                   host::kUseDefault, host::kUseDefault, host::kUseDefault,
                                                   host::kUseDefault, nullptr, nullptr);
    if (!window) {
        // A failed start stage leaves what it made so far: deleted here, so
        // that nothing outlives the run and a later run starts clean.
        ShutDownCore();
        delete GlobalPlatformFactory;
        return 0;
    }

    SecondStartInbox later_starts;
    later_starts.Open(socket_path);
    // A URL given to the launcher arrives as a second start would hand it,
    // and opens instead of the home page.
    std::u16string start_url = host::FromUtf8(config.start_url);
    PostStartMessage(start_url.empty());
    if (!start_url.empty())
        host::PostMessage(GlobalMainWindowHandle, GlobalFocusMessageId, 0, reinterpret_cast<host::LParam>(start_url.c_str()));
    {
        // A kill or the session's end closes the program as Exit does.
        host::QuitSignals quit_signals;
        GlobalMessageQueue->Run();
    }
    later_starts.Close();
    // Closing the windows stops their loads, which may still draw what an
    // image got so far: the platform goes after them.
    ShutDownApplication(&GlobalApplication);
    delete GlobalPlatformFactory;
    GlobalPlatformFactory = nullptr;
    return 0;
}

}  // namespace

int RunStartRoutine() {
    // The device the program runs on: the one already set up by the caller,
    // else one made from the launcher's options for this run.
    std::unique_ptr<host::WindowSystem> own_system;
    if (!host::WindowSystem::Current())
        own_system = std::make_unique<host::WindowSystem>(host::DeviceConfig::FromEnvironment());
    const host::DeviceConfig& config = host::WindowSystem::Current()->Config();
    // The device's own task bar across the top of the screen, as the
    // handheld's shell shows it above every program.
    host::CreateTaskBar();
    // A run begins with nothing left of an earlier one in this process.
    GlobalClosingFlag = 0;
    GlobalMainWindowHandle = nullptr;
    GlobalRememberedActiveWindow = nullptr;
    return RunApplication(config);
}

}  // namespace velka
