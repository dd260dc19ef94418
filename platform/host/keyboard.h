#pragma once

#include "platform/host/virtual_keys.h"

namespace host {

// The character a key gives unshifted, letters in upper case; 0 for keys
// that give none.
char16_t MapVirtualKeyToChar(unsigned virtual_key);

// The character a key-down produces with the given modifiers; 0 for none.
// Control with a letter gives the control character 1 to 26.
char16_t KeyToCharacter(unsigned virtual_key, bool shift, bool control);

// The key of the main keyboard (not the numeric pad) that types the
// character other than a letter or digit, and whether Shift is held for
// it; false when no key does.
bool KeyForCharacter(char16_t character, unsigned& virtual_key, bool& shift);

}  // namespace host
