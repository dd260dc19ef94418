#pragma once

#include <cstdint>

namespace velka {

// Services the engine asks of the host for dates and collection.

// The current UTC time in milliseconds since 1970 (whole milliseconds).
double HostCurrentTime();
// The offset of local standard time from UTC in milliseconds (positive
// east of UTC).
double HostGetTimeZoneBias();
// What daylight saving time adds at the given time (milliseconds since
// 1970 UTC), in milliseconds.
double HostGetDaylightBias(double time);

// 1 when the time locale follows United States conventions, else 2.
int IsUsLocale();
// The test behind IsUsLocale for a locale name: "united" followed later by
// "states", or "usa" or "us" as a word (no letter on either side; only the
// first occurrence of each counts), compared without regard to case.
int IsUsLocaleName(const char* name);

// Local date and time as the locale text hook receives it.
struct BrokenDownTime {
    int32_t year;
    int32_t month;  // 0-11
    int32_t weekday;  // 0 Sunday
    int32_t day;  // 1-31
    int32_t hours;
    int32_t minutes;
    int32_t seconds;
    int32_t milliseconds;
};

inline constexpr int kLocaleDateTextCapacity = 128;
// Mode 0 date, 1 time, 2 both, into a buffer of kLocaleDateTextCapacity
// characters. 0 or more: a text was written; -2 out of memory; any other
// negative answer lets the engine format the text itself, which is what
// this host always asks for.
int HostFormatLocaleDate(int mode, char16_t* buffer, const BrokenDownTime& time);

// Called after each collection the trigger policy ran.
void HostAfterCollection();

}  // namespace velka
