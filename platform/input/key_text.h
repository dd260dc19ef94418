#pragma once

#include <vector>

#include "platform/input/key_codes.h"

namespace velka {

// The most strokes a key sequence holds.
inline constexpr int kMaxStrokes = 10;

// What a key text of the key setup file binds.
enum class KeyTextUse {
    kHere,           // strokes for this platform
    kOtherPlatform,  // qualified for another platform: the line is skipped
};

// Reads a key text: comma-separated strokes, each of any number of the
// modifier words Ctrl, Alt, Shift and Meta (blanks and "+" between them)
// and a key name up to the next blank, a name of the key table or else its
// first character. A text that holds the word "Platform" applies only when
// it names "WinCE" too; its strokes then follow its first comma. Strokes
// without a key are dropped; at most kMaxStrokes are kept.
KeyTextUse ParseKeyText(const char16_t* text, std::vector<KeyStroke>& strokes);

}  // namespace velka
