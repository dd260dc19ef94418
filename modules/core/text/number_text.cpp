/*
 * Converts between numbers and text without using the process locale for integer parsing. UniAtoi
 * and UniStrToL share SkipSpaceAndSign, gather the digits in an unsigned 32-bit magnitude and
 * apply the sign last through Signed. IntToUni goes the other way, collecting digits from the
 * lowest up and then reversing them into the buffer.
 */
#include "core/text/number_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/text/system_casing.h"

namespace velka {

namespace {

const char16_t* SkipSpaceAndSign(const char16_t* p, bool& negative) {
    while (*p && SystemIsSpace(*p)) ++p;
    negative = *p == u'-';
    if (*p == u'-' || *p == u'+') ++p;
    return p;
}

// 99 lies above the highest base, 36, so a unit that is no digit ends the loop in UniStrToL
// through the same test as a digit too large for the base.
int DigitValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'a' && unit <= u'z') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'Z') return unit - u'A' + 10;
    return 99;
}

// Negates in unsigned arithmetic, where wrapping is defined; magnitude 2147483648 with a minus
// sign gives the lowest int.
int Signed(std::uint32_t magnitude, bool negative) {
    std::uint32_t value = negative ? 0u - magnitude : magnitude;
    return static_cast<int>(value);
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

int UniAtoi(const char16_t* text) {
    if (!text) return 0;
    bool negative;
    const char16_t* p = SkipSpaceAndSign(text, negative);
    std::uint32_t value = 0;
    // Unsigned arithmetic wraps modulo 2^32, so "4294967297" gives 1.
    for (; *p >= u'0' && *p <= u'9'; ++p) value = value * 10 + (*p - u'0');
    return Signed(value, negative);
}

int UniStrToL(const char16_t* text, const char16_t** end, int base) {
    if (!text) {
        if (end) *end = text;
        return 0;
    }
    bool negative;
    const char16_t* p = SkipSpaceAndSign(text, negative);
    if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
        p += 2;
        base = 16;
    } else if ((base == 0 || base == 8) && p[0] == u'0') {
        // Dropping the leading 0 does not change the value: "017" reads 1, then 1 * 8 + 7 = 15.
        // For "0" alone, end still lands after the digit.
        p += 1;
        base = 8;
    } else if (base == 0) {
        base = 10;
    }
    std::uint32_t value = 0;
    // Any other base reads no digits, so the result is 0.
    if (base >= 2 && base <= 36) {
        for (int digit; (digit = DigitValue(*p)) < base; ++p) {
            value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        }
    }
    if (end) *end = p;
    return Signed(value, negative);
}

double UniAtof(const char16_t* text) {
    if (!text) return 0.0;
    // The number is ASCII; whatever follows it ends the conversion anyway.
    char narrow[512];
    int i = 0;
    // Copies at most 511 units, which leaves room for the terminator.
    for (; i < static_cast<int>(sizeof narrow) - 1 && text[i] && text[i] < 0x80; ++i) {
        narrow[i] = static_cast<char>(text[i]);
    }
    narrow[i] = 0;
    return std::strtod(narrow, nullptr);
}

char16_t* IntToUni(int value, char16_t* buffer, int radix, int size) {
    if (!buffer || size <= 0) return buffer;
    if (radix < 2 || radix > 36) radix = 10;
    // Radix 2 needs the most room: 32 digits, with no sign.
    char16_t digits[40];
    int count = 0;
    bool negative = radix == 10 && value < 0;
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        int digit = static_cast<int>(magnitude % static_cast<std::uint32_t>(radix));
        digits[count++] = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10);
        magnitude /= static_cast<std::uint32_t>(radix);
    } while (magnitude);
    if (negative) digits[count++] = u'-';
    // The digits were stored lowest first, so they are taken from the back. A short buffer keeps
    // the leading ones: 1234 with size 3 gives "12".
    int written = 0;
    while (count && written < size - 1) buffer[written++] = digits[--count];
    buffer[written] = 0;
    return buffer;
}

char* IntToDecimal8(int value, char* buffer) {
    std::sprintf(buffer, "%d", value);
    return buffer;
}

char* LongToDecimal8(long value, char* buffer) {
    std::sprintf(buffer, "%ld", value);
    return buffer;
}

char* IntToUniDecimal(int value, char* buffer, int /*radix*/) {
    return IntToDecimal8(value, buffer);
}

char HexDigitHigh(unsigned char byte) {
    return kHexDigits[byte >> 4];
}

char HexDigitLow(unsigned char byte) {
    return kHexDigits[byte & 0x0F];
}

}  // namespace velka
