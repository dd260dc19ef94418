/*
 * Converts attribute texts given as pointer and length into numbers, colours, media bits and font
 * numbers. The scanners walk the text by index and stop at the length, so no terminator is needed.
 * Bad input gives a fallback value instead of an error state: 0, 255 or -1, depending on the
 * function. The media and font lists are split here, but their names are looked up by
 * GlobalStyleServices, without which they give 0 and -1.
 */
#include "doctree/values/value_parsers.h"

#include "core/text/ascii.h"
#include "doctree/services/style_services.h"
#include "doctree/text/character_classes.h"
#include "doctree/values/attr_keywords.h"

namespace velka {

namespace {

constexpr int kMaxMediaText = 1023;

}  // namespace

int ParseDecimal(const char16_t* text, int length) {
    int i = 0;
    while (i < length && IsMarkupSpace(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    // Digits are added only while the value still fits an int, so the long long cannot overflow.
    // "9999999999" ends above the limit and is then clamped to 2147483647; with a minus sign it
    // gives -2147483647. A text without digits gives 0.
    for (; i < length && IsAsciiDigit(text[i]); ++i)
        if (value <= 0x7FFFFFFF) value = value * 10 + (text[i] - '0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    return static_cast<int>(negative ? -value : value);
}

// Up to 7 digits are sure to fit the int result; ParseColor passes 2, so "1F" gives 1 * 16 + 15 =
// 31.
int ParseHexDigits(const char16_t* digits, int count, bool strict) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        int digit = AsciiHexValue(digits[i]);
        if (digit < 0) {
            if (strict) return -1;
            digit = 0;
        }
        value = value * 16 + digit;
    }
    return value;
}

ColorValue ParseColor(const char16_t* text, int length, bool strict, bool allow_names) {
    if (!text) return -1;
    int i = 0;
    if (i < length && text[i] == '#') {
        ++i;
        allow_names = false;
    }
    while (i < length && IsMarkupSpace(text[i])) ++i;
    if (allow_names && i < length && IsAsciiLetter(text[i])) {
        // A word that is no known colour name falls through and is read as hexadecimal digits.
        const ColorValue named = LookupNamedColor(text + i, length - i);
        if (named >= 0) return named;
    }
    char16_t digits[6];
    int count = 0;
    for (; i < length && count < 6 && !IsMarkupSpace(text[i]); ++i) digits[count++] = text[i];
    if (count < 3) return -1;
    char16_t pairs[6];
    // "#F80" becomes the pairs 0F, 08, 00, that is 15, 8, 0. "#12345" is padded to 12, 34, 50,
    // that is 18, 52, 80. Characters after the sixth are ignored.
    if (count == 3) {
        for (int c = 0; c < 3; ++c) {
            pairs[2 * c] = '0';
            pairs[2 * c + 1] = digits[c];
        }
    } else {
        for (int c = 0; c < 6; ++c) pairs[c] = c < count ? digits[c] : '0';
    }
    const int red = ParseHexDigits(pairs, 2, strict);
    const int green = ParseHexDigits(pairs + 2, 2, strict);
    const int blue = ParseHexDigits(pairs + 4, 2, strict);
    if (red < 0 || green < 0 || blue < 0) return -1;
    return MakeRgb(red, green, blue);
}

int ParseLoopCount(const char16_t* text, int length) {
    if (!text || LookupAttrKeyword(text, length) == kKeywordInfinite) return 255;
    const int value = ParseDecimal(text, length);
    // "300" and "-1" both fall outside the range and give 255, while "0" stays 0.
    return value >= 0 && value <= 255 ? value : 255;
}

int ParseMediaList(const char16_t* text, int length) {
    if (!text || length > kMaxMediaText || !GlobalStyleServices) return 0;
    int bits = 0;
    for (int i = 0; i < length;) {
        while (i < length && IsMarkupSpace(text[i])) ++i;
        const int start = i;
        while (i < length && (IsAsciiAlphanumeric(text[i]) || text[i] == '-')) ++i;
        // Only the leading word of each item is looked up: "screen and (x), print" asks for
        // "screen" and "print" and joins their bits. The rest of an item is skipped up to the
        // comma.
        if (i > start) bits |= GlobalStyleServices->ParseMediaTypes(text + start, i - start);
        while (i < length && text[i] != ',') ++i;
        if (i < length) ++i;
    }
    return bits;
}

int FontNumberFromFaceList(const char16_t* text, int length) {
    if (!text || !GlobalStyleServices) return -1;
    for (int i = 0; i < length;) {
        while (i < length && (IsMarkupSpace(text[i]) || text[i] == ',')) ++i;
        const int start = i;
        while (i < length && text[i] != ',') ++i;
        // Trimming affects the ends of a name only, so " Times New Roman , Arial" asks for "Times
        // New Roman" first and for "Arial" only if that is unknown.
        int end = i;
        while (end > start && IsMarkupSpace(text[end - 1])) --end;
        if (end > start) {
            const int number = GlobalStyleServices->FindFontNumber(text + start, end - start);
            if (number >= 0) return number;
        }
    }
    return -1;
}

}  // namespace velka
