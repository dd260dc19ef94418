#pragma once

#include <cstdint>

namespace host {

// Milliseconds since the host layer was first used, wrapping at 2^32 like a
// device tick counter. Compare ticks by signed difference, never directly.
std::uint32_t TickCount();

// True when tick `now` is at or past `due`, across a wrap of the counter.
inline bool TickReached(std::uint32_t now, std::uint32_t due) {
    return static_cast<std::int32_t>(now - due) >= 0;
}

void SleepMilliseconds(std::uint32_t milliseconds);

}  // namespace host
