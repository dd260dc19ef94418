#pragma once

#include <string>

namespace host {

// One key press as a key setup file names it: modifiers and a key.
struct KeyPress {
    unsigned virtual_key = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// Reads a key as the key setup files name it: a letter or digit ("U"), a
// key name ("DOWN", "ENTER", "PAGEDOWN", "F5"), or a character the
// keyboard types ("-", and "PLUS", "COMMA", "SEMICOLON" for "+", "," and
// ";"), after any of the modifiers "Shift", "Ctrl" and "Alt" separated by
// spaces ("Shift TAB"); names are compared without regard to case. A
// character that is a key's shifted one is that key with Shift ("PLUS" is
// Shift with "=" on this keyboard). False for anything else.
bool ParseKeyPress(const std::string& text, KeyPress& out);

}  // namespace host
