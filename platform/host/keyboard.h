#pragma once

namespace host {

// Virtual-key codes used by the host layer itself.
inline constexpr unsigned kVkBack = 0x08;
inline constexpr unsigned kVkTab = 0x09;
inline constexpr unsigned kVkReturn = 0x0D;
inline constexpr unsigned kVkShift = 0x10;
inline constexpr unsigned kVkControl = 0x11;
inline constexpr unsigned kVkMenu = 0x12;  // alt
inline constexpr unsigned kVkEscape = 0x1B;
inline constexpr unsigned kVkSpace = 0x20;
inline constexpr unsigned kVkProcessKey = 0xE5;

// The character a key gives unshifted, letters in upper case; 0 for keys
// that give none.
char16_t MapVirtualKeyToChar(unsigned virtual_key);

// The character a key-down produces with the given modifiers; 0 for none.
// Control with a letter gives the control character 1 to 26.
char16_t KeyToCharacter(unsigned virtual_key, bool shift, bool control);

}  // namespace host
