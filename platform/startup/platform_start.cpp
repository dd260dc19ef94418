#include "platform/startup/platform_start.h"

#include "platform/host/window_system.h"
#include "platform/start_routine.h"
#include "platform/startup/core_startup.h"

namespace velka {

namespace {
constexpr unsigned kMainTimer = 1;
constexpr std::uint32_t kMainTimerInterval = 100;
}  // namespace

int StartPlatformAndCore() {
    MainTimerId = kMainTimer;
    MainTimerId = host::SetTimer(MainWindowHandle, kMainTimer, kMainTimerInterval);
    try {
        StartCore();
    } catch (int status) {
        if (status < 0) return 0;
    }
    return 1;
}

void StopPlatform() {
    ClosingFlag = 1;
    if (MainTimerId) {
        host::KillTimer(MainWindowHandle, MainTimerId);
        MainTimerId = 0;
    }
    host::PostQuitMessage(0);
}

host::LResult OnMainTimer(host::WindowHandle, unsigned, host::WParam, host::LParam) {
    // None of the delayed-message queue, the window manager and the
    // preference store is made yet: the core is not complete.
    return 0;
}

}  // namespace velka
