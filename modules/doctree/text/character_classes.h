#pragma once

namespace velka {

// White space of markup: space, tab, line feed, form feed and carriage
// return.
constexpr bool IsMarkupSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

constexpr bool IsAsciiDigit(char16_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiAlphanumeric(char16_t c) { return IsAsciiDigit(c) || IsAsciiLetter(c); }
constexpr char16_t FoldAsciiUpper(char16_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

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
