#pragma once

#include <cstdint>
#include <ctime>

namespace velka::clib {

// Seconds since 1 January 1970, UTC, as the program stores them: 32 bits.
using TimeSeconds = std::int32_t;

// The system's file time: 100-nanosecond intervals since 1 January 1601.
using FileTime = std::uint64_t;

inline constexpr FileTime kFileTimeOf1970 = 116444736000000000ULL;
inline constexpr FileTime kFileTimeUnitsPerSecond = 10000000ULL;

// The system's calendar record: month from 1, weekday from 0 (Sunday).
struct SystemTime {
    std::uint16_t year;
    std::uint16_t month;
    std::uint16_t day_of_week;
    std::uint16_t day;
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint16_t milliseconds;
};

// file time = seconds x 10000000 + 116444736000000000
void SecondsToFileTime(TimeSeconds seconds, FileTime* out);
TimeSeconds FileTimeToSeconds(FileTime file_time);

// Month +-1 and year +-1900, the other fields copied; the day of the year,
// the daylight flag and the milliseconds become 0.
void SystemTimeToTm(const SystemTime& system_time, std::tm* out);
void TmToSystemTime(const std::tm& time, SystemTime* out);

// The system's conversions between the calendar record and file times. A
// calendar record outside the calendar (month 13, 31 February, hour 24, a
// year before 1601) is refused with false; the weekday is ignored on the way
// in and computed on the way out.
bool SystemTimeToFileTime(const SystemTime& system_time, FileTime* out);
bool FileTimeToSystemTime(FileTime file_time, SystemTime* out);

}  // namespace velka::clib
