#pragma once

#include <cstdint>

namespace velka {

// The 32-bit colour word of markup and style: plain RGB with red in bits
// 0-7, green in 8-15 and blue in 16-23; or kNamedColorBit and the index of
// a named colour; or kSystemColorBit and a system-colour number. -1 stands
// for no colour.
using ColorValue = std::int32_t;

inline constexpr ColorValue kSystemColorBit = 0x1000000;
inline constexpr ColorValue kNamedColorBit = 0x2000000;
// Two words that are no colour to resolve: transparent (a border or fill in
// it draws nothing) and the inversion of what lies below.
inline constexpr ColorValue kNoColor = 0x6000000;
inline constexpr ColorValue kInvertColor = 0x7000000;
// System colours of style sheets carry the keyword code of their name (4112
// to 4151); smaller numbers are widget colour kinds.
inline constexpr int kFirstStyleSystemColor = 4112;
inline constexpr int kNamedColorCount = 707;
inline constexpr int kMaxColorNameLength = 20;

constexpr ColorValue MakeRgb(int red, int green, int blue) { return red | green << 8 | blue << 16; }

// The index of a colour name (A-Z folded to a-z) with kNamedColorBit set;
// -1 when unknown or longer than 20 characters.
ColorValue LookupNamedColor(const char16_t* name, int length);
// The name of a colour index 0..706, null outside.
const char* ColorIndexToName(int index);
// The plain RGB of a colour word: named colours from the table, system
// colours from the system colour source (black while none is installed):
// style codes through its style-colour query, widget kinds through its
// widget-colour query.
ColorValue ResolveColor(ColorValue color);
// Writes "#rrggbb" (lower-case digits) with hexadecimal set, else
// "rgb(r, g, b)", terminated, into a buffer of at least 19 units; the value
// is taken as plain RGB.
void FormatColor(ColorValue rgb, char16_t* buffer, bool hexadecimal);

}  // namespace velka
