#pragma once

#include <cstdint>
#include <ctime>

#include "platform/clib/file_times.h"

namespace velka::clib {

// The seconds as the local time of the system's time zone, in a static
// record that stays valid until the next call (main thread only).
std::tm* localtime(const TimeSeconds* seconds);

// The seconds as UTC in a second static record. Reports itself on the debug
// output as not properly implemented, as the platform's runtime does.
std::tm* gmtime(const TimeSeconds* seconds);

// Seconds since 1970 of a broken-down time taken as UTC (no time-zone
// conversion); -1 when the record names no valid date or lies outside the
// 32-bit range.
TimeSeconds mktime(std::tm* time);

// Seconds since 1970 from the system's UTC time; also stored through the
// pointer when given.
TimeSeconds time(TimeSeconds* out);

// Milliseconds since the system started, wrapping at 32 bits.
std::uint32_t GetTickMilliseconds();

}  // namespace velka::clib
