#pragma once

#include <cstddef>
#include <string>

namespace velka {

// The ASCII form of a UTF-16 host name, converted label by label with the
// international domain-name rules (with news, the news form of message
// identifiers); 0, -1 when the name is not a valid international name or
// its result holds characters URLs do not allow, -2 when out of memory.
[[nodiscard]] int ConvertHostToAscii(const char16_t* host, std::size_t length, bool news, std::string& out);

// The same for an 8-bit host name: its escapes are decoded and the bytes
// read as UTF-8 first.
[[nodiscard]] int MakeAsciiHostName(const char* name, std::string& out);

}  // namespace velka
