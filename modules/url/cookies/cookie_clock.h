#pragma once

#include <cstdint>

namespace velka {

// The clock of cookie times: seconds of the C runtime's clock plus the
// platform's time-zone offset.
std::uint32_t CookieNow();

// A replacement clock for tests (null: the real clock again).
using CookieClock = std::uint32_t (*)();
void SetCookieClock(CookieClock clock);

}  // namespace velka
