/*
 * Gives the cookie time from the replacement clock when one is set, else from the system time.
 */
#include "url/cookies/cookie_clock.h"

#include <ctime>

#include "platform/system/system_info.h"

namespace velka {

namespace {

CookieClock GlobalReplacementClock = nullptr;

}  // namespace

std::uint32_t CookieNow() {
    if (GlobalReplacementClock) return GlobalReplacementClock();
    std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    // Without a GlobalSystemInfo the time stays unshifted.
    if (GlobalSystemInfo) now += GlobalSystemInfo->GetTimezoneOffset();
    return static_cast<std::uint32_t>(now);
}

void SetCookieClock(CookieClock clock) {
    GlobalReplacementClock = clock;
}

}  // namespace velka
