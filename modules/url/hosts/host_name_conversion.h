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

// The ASCII form of a UTF-16 host name. Without race, escapes ("%" and two
// digits or lower-case hexadecimal letters) are decoded from UTF-8 and the
// name converted as above; with race, each label of the name as it stands
// gets its RACE form, the dots kept. 0, -1 when the result holds characters
// URLs do not allow, -2 when out of memory.
[[nodiscard]] int MakeAsciiHostNameUni(const char16_t* name, bool race, std::string& out);

// Appends the display form of an 8-bit address or host text: labels
// separated by "." or "@" that begin with "xn--" are decoded from Punycode
// (a label that does not decode is copied), every other byte is widened as
// it stands. 0, or -2 when out of memory.
[[nodiscard]] int DecodeIdnText(const char* text, std::size_t length, std::u16string& out);

}  // namespace velka
