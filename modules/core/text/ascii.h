#pragma once

#include <cstddef>
#include <string_view>

namespace velka {

// Character classes, hexadecimal digits and case folding of ASCII only, for
// names, numbers and keywords that are ASCII by definition: letters beyond
// ASCII are never folded. Each function takes any character type (char,
// unsigned char, char16_t, char32_t, wchar_t); a negative char (a byte above
// 0x7F) is never in a class and folds to itself.

template <typename Char>
constexpr bool IsAsciiDigit(Char c) {
    return c >= '0' && c <= '9';
}

template <typename Char>
constexpr bool IsAsciiUpper(Char c) {
    return c >= 'A' && c <= 'Z';
}

template <typename Char>
constexpr bool IsAsciiLower(Char c) {
    return c >= 'a' && c <= 'z';
}

template <typename Char>
constexpr bool IsAsciiLetter(Char c) {
    return IsAsciiUpper(c) || IsAsciiLower(c);
}

template <typename Char>
constexpr bool IsAsciiAlphanumeric(Char c) {
    return IsAsciiDigit(c) || IsAsciiLetter(c);
}

template <typename Char>
constexpr bool IsAsciiHexDigit(Char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value 0-15 of a hexadecimal digit of either case; -1 for any other
// character.
template <typename Char>
constexpr int AsciiHexValue(Char c) {
    if (IsAsciiDigit(c)) return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a') + 10;
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A') + 10;
    return -1;
}

template <typename Char>
constexpr Char LowerAscii(Char c) {
    return IsAsciiUpper(c) ? static_cast<Char>(c + ('a' - 'A')) : c;
}

template <typename Char>
constexpr Char UpperAscii(Char c) {
    return IsAsciiLower(c) ? static_cast<Char>(c - ('a' - 'A')) : c;
}

// The white space of the C library's isspace in the "C" locale: space, tab,
// line feed, vertical tab, form feed and carriage return.
template <typename Char>
constexpr bool IsAsciiSpace(Char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The white space of markup: space, tab, line feed, form feed and carriage
// return (no vertical tab).
template <typename Char>
constexpr bool IsMarkupSpace(Char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The white space of header fields and attribute lists: space, tab,
// carriage return and line feed.
template <typename Char>
constexpr bool IsSpaceTabOrNewline(Char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <typename Char>
constexpr bool IsSpaceOrTab(Char c) {
    return c == ' ' || c == '\t';
}

// Comparisons that ignore the case of ASCII letters only, as the system's
// tables (MIME types, extensions, file names, keywords) do. A 16-bit text
// compares with an 8-bit keyword unit by unit, the keyword's bytes taken as
// 0-255.
namespace ascii_detail {

template <typename Char>
constexpr unsigned Unit(Char c) {
    if constexpr (sizeof(Char) == 1) return static_cast<unsigned char>(c);
    return static_cast<unsigned>(c);
}

template <typename A, typename B>
constexpr bool Equal(std::basic_string_view<A> a, std::basic_string_view<B> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(Unit(a[i])) != LowerAscii(Unit(b[i]))) return false;
    return true;
}

template <typename A, typename B>
constexpr bool StartsWith(std::basic_string_view<A> text, std::basic_string_view<B> start) {
    return text.size() >= start.size() && Equal(text.substr(0, start.size()), start);
}

template <typename A, typename B>
constexpr bool EndsWith(std::basic_string_view<A> text, std::basic_string_view<B> end) {
    return text.size() >= end.size() && Equal(text.substr(text.size() - end.size()), end);
}

template <typename A, typename B>
constexpr bool Contains(std::basic_string_view<A> text, std::basic_string_view<B> part) {
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
        if (Equal(text.substr(at, part.size()), part)) return true;
    return part.empty();
}

}  // namespace ascii_detail

constexpr bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    return ascii_detail::Equal(a, b);
}
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return ascii_detail::Equal(a, b);
}
constexpr bool EqualIgnoringAsciiCase(std::u16string_view a, std::string_view b) {
    return ascii_detail::Equal(a, b);
}

// A terminated 16-bit text against an 8-bit keyword; null counts as empty.
constexpr bool EqualIgnoringAsciiCase(const char16_t* text, std::string_view b) {
    return ascii_detail::Equal(text ? std::u16string_view(text) : std::u16string_view(), b);
}

constexpr bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view start) {
    return ascii_detail::StartsWith(text, start);
}
constexpr bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view start) {
    return ascii_detail::StartsWith(text, start);
}
constexpr bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::string_view start) {
    return ascii_detail::StartsWith(text, start);
}

constexpr bool StartsWithIgnoringAsciiCase(const char16_t* text, std::string_view start) {
    return ascii_detail::StartsWith(text ? std::u16string_view(text) : std::u16string_view(), start);
}

constexpr bool EndsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view end) {
    return ascii_detail::EndsWith(text, end);
}
constexpr bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view end) {
    return ascii_detail::EndsWith(text, end);
}
constexpr bool EndsWithIgnoringAsciiCase(std::u16string_view text, std::string_view end) {
    return ascii_detail::EndsWith(text, end);
}

constexpr bool ContainsIgnoringAsciiCase(std::u16string_view text, std::u16string_view part) {
    return ascii_detail::Contains(text, part);
}
constexpr bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part) {
    return ascii_detail::Contains(text, part);
}
constexpr bool ContainsIgnoringAsciiCase(std::u16string_view text, std::string_view part) {
    return ascii_detail::Contains(text, part);
}

}  // namespace velka
