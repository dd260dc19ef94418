/*
 * Handles the messages of the hidden main window and so ties the program's life to that window.
 * Creation loads the settings, starts platform and core, then sets up the connection manager; a
 * failure in these steps is answered with -1. Once running, the procedure sends URLs and home-page
 * requests to the browser windows through GlobalBrowserWindowsPort, and connection notices to the
 * waiting address held by GlobalApplication. Core messages are passed to GlobalDispatcher.
 * Destroying the window stops the platform.
 */
#include "platform/startup/main_window.h"

#include <new>
#include <string>

#include "core/messages/message_dispatcher.h"
#include "platform/application/application.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/message_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/network/connection_manager.h"
#include "platform/startup/start_routine.h"
#include "platform/startup/browser_windows_port.h"
#include "platform/startup/platform_start.h"
#include "platform/startup/startup_settings.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_controller_manager.h"

namespace velka {

namespace {

// Status values that arrive in wParam of WM_CONNECTION_NOTICE. The three failures are handled
// alike; the number matters only in the text shown. A status without a case is ignored.
constexpr unsigned kConnectionFailed = 0x00;
constexpr unsigned kConnectionForget = 0x20;
constexpr unsigned kConnectionFailedOther = 0x21;
constexpr unsigned kConnectionForgetAndRelease = 0x22;
constexpr unsigned kConnectionFailedLast = 0x24;

// Without a port, which is the state before the window manager starts and after it is deleted, the
// request is dropped.
void OpenHomePage() {
    if (GlobalBrowserWindowsPort) GlobalBrowserWindowsPort->OpenHomePage();
}

// The text of language string 70779, the connection failure, with the
// status in place of its "%d" (replaced as text, so that the language file
// cannot bring in other conversions).
std::u16string ConnectionFailureText(unsigned status) {
    // Only the first "%d" is replaced, and a text without one is returned unchanged. Status 0x21
    // is shown as "33". Widening the digits one by one is exact because they are ASCII.
    std::u16string text = LanguageString(70779);
    if (std::size_t at = text.find(u"%d"); at != std::u16string::npos) {
        const std::string number = std::to_string(status);
        text.replace(at, 2, std::u16string(number.begin(), number.end()));
    }
    return text;
}

// Each failure and each "forget" status drops the waiting address, so a later connection does not
// open it. The failures and kConnectionForgetAndRelease also release the connection manager.
void OnConnectionNotice(unsigned status) {
    switch (status) {
        case kConnectionFailed:
        case kConnectionFailedOther:
        case kConnectionFailedLast:
            // An empty text shows no message box.
            if (std::u16string text = ConnectionFailureText(status); !text.empty())
                (void)host::MessageBox(nullptr, text.c_str(), u"Velka", host::kMbIconStop);
            GlobalApplication.ForgetWaitingUrl();
            ConnectionManager::Instance()->Release();
            break;
        case kConnectionConnected:
            // The waiting address opens in the active browser window; it
            // stays set.
            if (WindowController* controller = FindControllerOfTopLevelWindow(GlobalActiveTopLevelWindow);
                controller && !GlobalApplication.GetWaitingUrl().empty()) {
                // The window's present load is stopped before the waiting address is opened in it.
                controller->Stop();
                controller->OpenUrl(GlobalApplication.GetWaitingUrl().c_str(), 1);
            }
            break;
        case kConnectionForget:
            GlobalApplication.ForgetWaitingUrl();
            break;
        case kConnectionForgetAndRelease:
            GlobalApplication.ForgetWaitingUrl();
            ConnectionManager::Instance()->Release();
            break;
        default:
            break;
    }
}

host::LResult OnCreate(host::WindowHandle window) {
    // Set before the start-up stages run, so that code called from them can already find the main
    // window.
    GlobalMainWindowHandle = window;
    try {
        LoadStartupSettings(&GlobalApplication);
    } catch (int status) {
        // A thrown status that is not negative does not count as a failure, and start-up goes on.
        if (status < 0) return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // Here 0 means failure, unlike the negative statuses used around it.
    if (StartPlatformAndCore() == 0) return -1;
    if (ConnectionManager::Instance()->Init(window, WM_CONNECTION_NOTICE, u"Velka") < 0) return -1;
    // The dispatcher is made by the core start-up above, so subscribing has to wait until now. A
    // failed subscription does not stop the start.
    if (GlobalDispatcher)
        (void)GlobalDispatcher->Subscribe(&GlobalApplication, MSG_CONNECT_RETRY,
                                          reinterpret_cast<std::uintptr_t>(&GlobalApplication));
    return 0;
}

}  // namespace

host::LResult MainWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam, host::LParam lparam) {
    // The identifier is a variable, not a constant, so it cannot be a case of the switch below.
    // While it is 0 the test is skipped.
    if (GlobalFocusMessageId && message == GlobalFocusMessageId) {
        if (lparam) {
            if (GlobalBrowserWindowsPort)
                GlobalBrowserWindowsPort->OpenUrlInNewWindow(reinterpret_cast<const char16_t*>(lparam));
        } else if (host::WindowHandle current = GlobalApplication.GetCurrentWindowHandle()) {
            host::SetForegroundWindow(current);
        } else {
            OpenHomePage();
        }
        return 0;
    }
    switch (message) {
        case host::kWmCreate:
            return OnCreate(window);
        case host::kWmDestroy:
            GlobalRememberedActiveWindow = nullptr;
            StopPlatform();
            return 0;
        case host::kWmActivate:
            // The activation state is in the low 16 bits of wParam. The main window is hidden, so
            // activation is passed on to the browser window remembered last.
            if ((wparam & 0xFFFF) == host::kWaActive && GlobalRememberedActiveWindow) {
                host::SetForegroundWindow(GlobalRememberedActiveWindow);
                GlobalApplication.SetCurrentWindowByHandle(GlobalRememberedActiveWindow);
            }
            return 0;
        case host::kWmTimer:
            return OnMainTimer(window, message, wparam, lparam);
        case WM_CONNECTION_NOTICE:
            OnConnectionNotice(static_cast<unsigned>(wparam));
            return 0;
        case WM_BROWSER_START:
            // The listener is set before the home page opens the first window.
            if (GlobalWindowControllerManager) GlobalWindowControllerManager->SetUiListener(&GlobalApplication);
            if (wparam != kStartWithoutHomePage) OpenHomePage();
            return 0;
        case WM_WINDOW_GONE:
            // The window that is going away comes in lParam; only it may be
            // forgotten here.
            if (reinterpret_cast<host::WindowHandle>(lparam) == GlobalRememberedActiveWindow)
                GlobalRememberedActiveWindow = nullptr;
            return 0;
        default:
            break;
    }
    // Accepts identifiers from kFirstCoreMessage up to, but not including, kEndOfCoreMessages.
    // They are queued with no delay, not handled inside this call. Without a dispatcher they fall
    // through to the default procedure.
    if (window == GlobalMainWindowHandle && GlobalDispatcher && message >= kFirstCoreMessage &&
        message < kEndOfCoreMessages) {
        GlobalDispatcher->PostDelayedMessage(message, wparam, lparam, 0);
        return 0;
    }
    return host::DefWindowProc(window, message, wparam, lparam);
}

}  // namespace velka
