#pragma once

#include <cstdint>

namespace velka {

// Seconds since 1970 for the HTTP connections' activity times.
std::uint32_t HttpNow();

// A replacement clock for tests (null: the real clock again).
using HttpClock = std::uint32_t (*)();
void SetHttpClock(HttpClock clock);

}  // namespace velka
