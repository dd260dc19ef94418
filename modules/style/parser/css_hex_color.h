#pragma once

namespace velka {

// The colour (0x00BBGGRR) of 3 or 6 hexadecimal digits ("abc" is aabbcc);
// -1 for any other length or a character that is no hex digit.
int ReadHexColor(const char16_t* digits, int length);

}  // namespace velka
