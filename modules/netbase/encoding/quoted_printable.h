#pragma once

namespace velka {

// What QpMustEncode's flags allow.
inline constexpr int kQpKeepEightBit = 4;

// 1 when quoted-printable must write the byte as "=" and two hexadecimal
// digits: "=", DEL, every control character other than blank, tab, CR and
// LF, and bytes from 128 up unless the flags hold kQpKeepEightBit; else 0.
[[nodiscard]] int QpMustEncode(unsigned char c, int flags);

}  // namespace velka
