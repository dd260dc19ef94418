#pragma once

#include <string>

#include "platform/host/key_press.h"

namespace host {

// One step of the scripted input: a key press, or a press and release of
// the pointer at a screen point.
struct ScriptedInput {
    KeyPress key;
    bool click = false;
    int x = 0;
    int y = 0;
};

// Reads a step as VELKA_INPUT names it (device_config.h): a key as the key
// setup files name it, or "CLICK X Y" with X and Y of at most five digits.
// False for anything else.
bool ParseScriptedInput(const std::string& text, ScriptedInput& out);

}  // namespace host
