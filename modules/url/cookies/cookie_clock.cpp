#include "url/cookies/cookie_clock.h"

#include <ctime>

#include "platform/system/system_info.h"

namespace velka {

namespace {

CookieClock replacement_clock = nullptr;

}  // namespace

std::uint32_t CookieNow() {
    if (replacement_clock) return replacement_clock();
    std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    if (GlobalSystemInfo) now += GlobalSystemInfo->GetTimezoneOffset();
    return static_cast<std::uint32_t>(now);
}

void SetCookieClock(CookieClock clock) {
    replacement_clock = clock;
}

}  // namespace velka
