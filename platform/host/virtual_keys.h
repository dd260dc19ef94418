/*
 * Names key codes as compile-time constants, without logic or state.
 */
#pragma once

namespace host {

// The virtual-key codes of key messages: letters and digits are their upper
// case ASCII codes; the rest are these.
inline constexpr unsigned kVkBack = 0x08;
inline constexpr unsigned kVkTab = 0x09;
inline constexpr unsigned kVkReturn = 0x0D;
inline constexpr unsigned kVkShift = 0x10;
inline constexpr unsigned kVkControl = 0x11;
inline constexpr unsigned kVkMenu = 0x12;  // alt
inline constexpr unsigned kVkEscape = 0x1B;
inline constexpr unsigned kVkSpace = 0x20;
inline constexpr unsigned kVkPrior = 0x21;  // page up
inline constexpr unsigned kVkNext = 0x22;   // page down
inline constexpr unsigned kVkEnd = 0x23;
inline constexpr unsigned kVkHome = 0x24;
// These codes overlap character codes: 0x25 is also '%' and 0x2E below is also '.', so a code from
// a key-down message must not be compared with a character from kWmChar.
inline constexpr unsigned kVkLeft = 0x25;
inline constexpr unsigned kVkUp = 0x26;
inline constexpr unsigned kVkRight = 0x27;
inline constexpr unsigned kVkDown = 0x28;
inline constexpr unsigned kVkInsert = 0x2D;
inline constexpr unsigned kVkDelete = 0x2E;
inline constexpr unsigned kVkApps = 0x5D;  // context menu
inline constexpr unsigned kVkNumpad0 = 0x60;
// The digits follow kVkNumpad0 without a gap, so digit 5 is kVkNumpad0 + 5 = 0x65.
inline constexpr unsigned kVkNumpad1 = 0x61;
inline constexpr unsigned kVkNumpad9 = 0x69;
inline constexpr unsigned kVkMultiply = 0x6A;
inline constexpr unsigned kVkAdd = 0x6B;
inline constexpr unsigned kVkSeparator = 0x6C;
inline constexpr unsigned kVkSubtract = 0x6D;
inline constexpr unsigned kVkDecimal = 0x6E;
inline constexpr unsigned kVkDivide = 0x6F;
// F1 to F12 are consecutive, so F5 is kVkF1 + 4 = 0x74. Lower-case letters fall in the same range:
// 'p' is 0x70.
inline constexpr unsigned kVkF1 = 0x70;
inline constexpr unsigned kVkF12 = 0x7B;
// The kVkOem punctuation names fit the US keyboard; on other layouts the same code can carry
// another character.
inline constexpr unsigned kVkOemSemicolon = 0xBA;
inline constexpr unsigned kVkOemPlus = 0xBB;
inline constexpr unsigned kVkOemComma = 0xBC;
inline constexpr unsigned kVkOemMinus = 0xBD;
inline constexpr unsigned kVkOemPeriod = 0xBE;
inline constexpr unsigned kVkOemSlash = 0xBF;
inline constexpr unsigned kVkOemBackquote = 0xC0;
inline constexpr unsigned kVkOemLeftBracket = 0xDB;
inline constexpr unsigned kVkOemBackslash = 0xDC;
inline constexpr unsigned kVkOemRightBracket = 0xDD;
inline constexpr unsigned kVkOemQuote = 0xDE;
// Comes in a key-down message in place of the real key's code.
inline constexpr unsigned kVkProcessKey = 0xE5;  // a key the input method took

}  // namespace host
