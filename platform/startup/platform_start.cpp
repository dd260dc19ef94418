#include "platform/startup/platform_start.h"

#include "core/messages/delayed_message_queue.h"
#include "core/prefs/preference_store.h"
#include "network/chain/pending_socket_list.h"
#include "platform/host/window_system.h"
#include "platform/startup/start_routine.h"
#include "platform/startup/browser_windows_port.h"
#include "platform/startup/core_startup.h"
#include "platform/windows/top_level_window.h"
#include "security/protocol/ssl_port_info.h"

namespace velka {

namespace {
constexpr unsigned kMainTimer = 1;
constexpr std::uint32_t kMainTimerInterval = 100;
// A timer id some system components use on the main window: swallowed.
constexpr host::WParam kForeignTimer = 123;
constexpr int kTicksPerWindowPass = 9;
}  // namespace

int StartPlatformAndCore() {
    // Made without its own window: it is given the main window's.
    if (!GlobalMainTopLevelWindow) GlobalMainTopLevelWindow = new TopLevelWindow();
    GlobalMainTopLevelWindow->AdoptWindow(GlobalMainWindowHandle);
    GlobalMainTimerTicks = 0;
    GlobalMainTimerId = kMainTimer;
    GlobalMainTimerId = host::SetTimer(GlobalMainWindowHandle, kMainTimer, kMainTimerInterval);
    try {
        StartCore();
    } catch (int status) {
        if (status < 0) return 0;
    }
    return 1;
}

void StopPlatform() {
    GlobalClosingFlag = 1;
    if (GlobalMainTopLevelWindow) {
        // Cleared first, so that deleting the object leaves the window alone.
        GlobalMainTopLevelWindow->AdoptWindow(nullptr);
        delete GlobalMainTopLevelWindow;
        GlobalMainTopLevelWindow = nullptr;
    }
    if (GlobalMainTimerId) {
        host::KillTimer(GlobalMainWindowHandle, GlobalMainTimerId);
        GlobalMainTimerId = 0;
    }
    host::PostQuitMessage(0);
}

host::LResult OnMainTimer(host::WindowHandle window, unsigned message, host::WParam timer_id, host::LParam lparam) {
    if (timer_id == kForeignTimer) return 0;
    RunPendingSocketPasses();
    if (!GlobalDelayedMessageQueue || !GlobalBrowserWindowsPort || !GlobalPreferenceStore) return 0;
    if (++GlobalMainTimerTicks == kTicksPerWindowPass) {
        GlobalMainTimerTicks = 0;
        GlobalBrowserWindowsPort->RunWindowPass();
        // Kept client certificates and the security password expire.
        ExpireCachedClientCertificates();
    }
    return host::DefWindowProc(window, message, timer_id, lparam);
}

}  // namespace velka
