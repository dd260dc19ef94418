#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velka {

// International domain names (RFC 3490 with the Nameprep profile of RFC 3491
// over the Stringprep tables of RFC 3454, and Punycode of RFC 3492). Every
// failure is the status -1; -2 is out of memory. A second ACE prefix,
// "iesg--", serves the local part of news message identifiers, which keeps
// its letter case ("news form").

// Prepares a label of code points in place: mapping (characters mapped to
// nothing dropped, case folding when asked), prohibited and unassigned code
// points, with ascii_rules the characters that host names may not hold, and
// the bidirectional rule. No Unicode normalisation is applied.
[[nodiscard]] int Nameprep(std::u32string& label, bool case_folding, bool ascii_rules);

// The bias adaptation of RFC 3492 (section 6.1).
std::uint32_t PunycodeAdapt(std::uint32_t delta, std::uint32_t points, bool first_time);
// Appends the Punycode form of the code points (RFC 3492 section 6.3).
[[nodiscard]] int PunycodeEncode(const std::u32string& input, std::string& out);
// Appends the code points of a Punycode text (section 6.2); the basic code
// points are lower-cased when lower_basic is set.
[[nodiscard]] int PunycodeDecode(const char* input, std::size_t length, bool lower_basic, std::u32string& out);

// Appends the ASCII form of one UTF-16 label (shorter than 256 characters).
[[nodiscard]] int ToAsciiLabel(const char16_t* label, std::size_t length, bool news_form, bool ascii_rules,
                               std::string& out);
// The ASCII form of a whole host, label by label; the label separators
// U+002E, U+3002, U+FF0E and U+FF61 are written as ".". With news set and an
// "@" (or U+FF20) in the host, labels split at it too and keep their case.
[[nodiscard]] int HostToAscii(const char16_t* host, std::size_t length, bool news, std::string& out);

// Appends the UTF-16 form of one 8-bit label: an "xn--" label (or, when news
// form is allowed, an "iesg--" label, which sets used_news) is decoded;
// any other label is copied byte by byte.
[[nodiscard]] int ToUnicodeLabel(const char* label, std::size_t length, bool allow_news, bool& used_news,
                                 std::u16string& out);
// The display form of an 8-bit ASCII host: ACE labels are decoded and must
// encode back to themselves (ASCII case ignored); other labels are read as
// UTF-8. news: in, whether news form is allowed; out, whether it was used.
[[nodiscard]] int HostToUnicode(const char* host, std::size_t length, bool& news, std::u16string& out);

}  // namespace velka
