#pragma once

#include <string>
#include <string_view>

namespace host {

// Conversions between the UTF-16 texts of the platform interfaces and the
// UTF-8 of the Linux system calls. Unpaired surrogates and malformed UTF-8
// become U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Length of a terminated UTF-16 text; null counts as empty.
std::size_t Utf16Length(const char16_t* text);

// The value in decimal digits, a minus sign before a negative one.
std::u16string DecimalText(long long value);

}  // namespace host
