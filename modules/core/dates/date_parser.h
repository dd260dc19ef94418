#pragma once

#include <ctime>

#include "platform/clib/file_times.h"

namespace velka {

// Reads the date forms of HTTP headers and cookies (RFC 1123, RFC 850, the
// asctime form and looser variants) into a broken-down time. Answers 1 when
// a date was recognised, else 0 with the record partly filled. The day of
// the year is left alone, the daylight flag becomes 0 and the weekday is 0
// when the text names none. A time zone after the time is not read.
int ParseDateFields(const char16_t* text, std::tm* out);

// Seconds since 1970 (UTC) of such a date: 0 for a text that is no date or
// names no real day; 1 for dates before 1970 and for the first moments of
// 1970 (January, no day, or midnight); years after 2036 count as 2036.
clib::TimeSeconds ParseHttpDate(const char16_t* text);

// The same for an 8-bit text, taken as Latin-1 (at most 1023 characters).
clib::TimeSeconds ParseHttpDate8(const char* text);

}  // namespace velka
