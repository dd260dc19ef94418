#pragma once

// Character classes of CSS source text.

namespace velka::css_chars {

// The platform's wide-character white space: space, tab, line feed,
// vertical tab, form feed and carriage return.
inline bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
inline int HexValue(char16_t c) {
    if (IsDigit(c)) return c - u'0';
    return (c | 0x20) - u'a' + 10;
}
inline bool IsNameStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}
inline bool IsNameChar(char16_t c) { return IsNameStart(c) || IsDigit(c) || c == u'-'; }
// A backslash followed by this character is an escape.
inline bool IsEscapable(char16_t c) { return (c >= 0x20 && c <= 0x7E) || c >= 0x80; }
inline char16_t FoldToLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace velka::css_chars
