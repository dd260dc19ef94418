#pragma once

#include <ctime>

namespace velka {

// The byte that starts a field code in a date template; one letter of
// "hmsDMyYwWnN" follows it.
inline constexpr char kDateCode = '\xA7';

// RFC 1123: "Sun, 06 Nov 1994 08:49:37 GMT".
inline constexpr char kHttpDateTemplate[] =
    "\xA7"
    "w, \xA7"
    "D \xA7"
    "n \xA7"
    "Y \xA7"
    "h:\xA7"
    "m:\xA7"
    "s GMT";

// Fills a UTF-16 buffer of size characters from a broken-down time and a
// template: template bytes are copied, codes give two-digit hours (h),
// minutes (m), seconds (s), day (D), month (M), two-digit year (y), the full
// year (Y), the weekday (w) and month (n) abbreviations; W, N and unknown
// letters give nothing. Answers 1 with the text terminated, or 0 for no
// template, no room or a field outside its range; the buffer then holds what
// was written so far, unterminated.
int FormatDateText(const std::tm* time, const char* format, char16_t* out, int size);

}  // namespace velka
