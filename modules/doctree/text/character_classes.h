#pragma once

#include "core/text/ascii.h"

namespace velka {

// True when every character is a space or a control character.
constexpr bool IsBlankText(const char16_t* text, int length) {
    for (int i = 0; i < length; ++i)
        if (text[i] > ' ') return false;
    return true;
}

// The length of a terminated text (0 for null).
constexpr int TerminatedLength(const char16_t* text) {
    int length = 0;
    if (text)
        while (text[length]) ++length;
    return length;
}

}  // namespace velka
