#pragma once

#include <cstdarg>

namespace velka {

// printf-style formatting with a UTF-16 format into a UTF-16 buffer of size
// units: at most size - 1 units are written and the result is terminated.
// The conversions are those of printf, with these text forms:
//   %s, %ls  a UTF-16 text        %c, %lc  a UTF-16 unit
//   %S, %hs  an 8-bit text        %C, %hc  an 8-bit character
// A null text prints as "(null)". Answers the number of units written.
int FormatUni(char16_t* buffer, int size, const char16_t* format, va_list args);

}  // namespace velka
