/*
 * Converts text to and from percent escapes in two families. The URI pair works on whole
 * characters: it joins surrogate pairs, writes UTF-8 bytes, and gives up with null on malformed
 * input. The escape pair works on single UTF-16 code units and has no malformed case, since what
 * it cannot read is copied as it stands. All four scan once from left to right and collect their
 * output in a TextBuilder.
 */
#include "ecmascript/global/uri_coding.h"

#include <cstdio>
#include <cstring>

#include "core/text/ascii.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Zero is excluded because strchr also finds the terminator, which would put it in every set. The
// limit of 128 comes before the narrowing cast, or 0x0141 would be taken for 'A' (0x41).
bool InSet(char16_t c, const char* set) {
    return c != 0 && c < 128 && std::strchr(set, static_cast<char>(c)) != nullptr;
}

// The byte of "%XX" at position, or -1.
int EscapedByte(const char16_t* chars, uint32_t length, uint32_t position) {
    // The length test comes first, so a text ending in "%4" gives -1 without a read past the end.
    if (position + 3 > length || chars[position] != '%') return -1;
    int high = AsciiHexValue(chars[position + 1]);
    int low = AsciiHexValue(chars[position + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Collects the result text in a string of its own (appending grows it in
// place).
class TextBuilder {
public:
    TextBuilder() : string_(NewStringOfLength(0)) {}
    // An append may return a different string, so the result has to be stored back each time.
    void Add(char16_t c) { string_ = AppendChars(string_, &c, 1); }
    void AddRange(const char16_t* chars, uint32_t count) {
        string_ = AppendChars(string_, chars, static_cast<int>(count));
    }
    void AddFormatted(const char* format, unsigned value) {
        // Room for the longest form, "%uFFFF" with its terminator: 7 characters.
        char text[8];
        int count = std::snprintf(text, sizeof text, format, value);
        string_ = AppendAscii(string_, text, count);
    }
    StringValue* Result() const { return string_; }

private:
    StringValue* string_;
};

}  // namespace

StringValue* EncodeUriText(const char16_t* chars, uint32_t length, const char* unescaped) {
    TextBuilder out;
    for (uint32_t i = 0; i < length; ++i) {
        char16_t c = chars[i];
        if (IsAsciiAlphanumeric(c) || InSet(c, unescaped)) {
            out.Add(c);
            continue;
        }
        uint32_t point = c;
        // A low surrogate is met here just when no high one came before it, as a valid pair is
        // consumed together below.
        if (c >= 0xDC00 && c <= 0xDFFF) return nullptr;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= length || chars[i + 1] < 0xDC00 || chars[i + 1] > 0xDFFF) return nullptr;
            // For the pair D83D DE00: 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600. The extra step of
            // i passes over the second half.
            point = (c - 0xD800) * 0x400 + (chars[i + 1] - 0xDC00) + 0x10000;
            ++i;
        }
        unsigned bytes[4];
        int count;
        if (point < 0x80) {
            bytes[0] = point;
            count = 1;
        } else if (point < 0x800) {
            // For U+00E9 the lead byte is 0xC0 | 3 = 0xC3 and the next 0x80 | 0x29 = 0xA9, written
            // as "%C3%A9".
            bytes[0] = 0xC0 | (point >> 6);
            bytes[1] = 0x80 | (point & 0x3F);
            count = 2;
        } else if (point < 0x10000) {
            bytes[0] = 0xE0 | (point >> 12);
            bytes[1] = 0x80 | ((point >> 6) & 0x3F);
            bytes[2] = 0x80 | (point & 0x3F);
            count = 3;
        } else {
            bytes[0] = 0xF0 | (point >> 18);
            bytes[1] = 0x80 | ((point >> 12) & 0x3F);
            bytes[2] = 0x80 | ((point >> 6) & 0x3F);
            bytes[3] = 0x80 | (point & 0x3F);
            count = 4;
        }
        for (int k = 0; k < count; ++k) out.AddFormatted("%%%02X", bytes[k]);
    }
    return out.Result();
}

StringValue* DecodeUriText(const char16_t* chars, uint32_t length, const char* reserved) {
    TextBuilder out;
    for (uint32_t i = 0; i < length;) {
        if (chars[i] != '%') {
            out.Add(chars[i++]);
            continue;
        }
        int first = EscapedByte(chars, length, i);
        if (first < 0) return nullptr;
        if (first < 0x80) {
            if (InSet(static_cast<char16_t>(first), reserved)) {
                // The escape is copied as written, so with '/' in the set "%2F" stays "%2F" and
                // keeps its letter case.
                out.AddRange(chars + i, 3);
            } else {
                out.Add(static_cast<char16_t>(first));
            }
            i += 3;
            continue;
        }
        // 0x80 to 0xBF are continuation bytes and cannot begin a sequence.
        if (!(first & 0x40)) return nullptr;
        // The leading one bits give the sequence length: 0xE2 is 1110 0010, so n is 3.
        int n = 0;
        while (n < 8 && (first & (0x80 >> n))) ++n;
        if (n > 4) return nullptr;
        if (length - i < 3u * n) return nullptr;
        // Keeps the payload bits of the lead byte. "%E2%82%AC" starts with 0xE2 & 0x0F = 2, grows
        // to 0x82 and ends as 0x20AC.
        uint32_t point = static_cast<uint32_t>(first) & (0xFFu >> (n + 1));
        for (int k = 1; k < n; ++k) {
            int next = EscapedByte(chars, length, i + 3 * k);
            // The lower bound also catches the -1 of a malformed escape.
            if (next < 0x80 || next > 0xBF) return nullptr;
            point = (point << 6) | static_cast<uint32_t>(next & 0x3F);
        }
        if (point > 0x10FFFF) return nullptr;
        if (point > 0xFFFF) {
            point -= 0x10000;
            // Above 0xFFFF the character needs two code units: 0x1F600 becomes D83D and DE00.
            out.Add(static_cast<char16_t>(0xD800 + (point >> 10)));
            out.Add(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        } else if (InSet(static_cast<char16_t>(point), reserved)) {
            out.AddRange(chars + i, 3u * n);
        } else {
            out.Add(static_cast<char16_t>(point));
        }
        i += 3u * n;
    }
    return out.Result();
}

StringValue* EscapeText(const char16_t* chars, uint32_t length) {
    TextBuilder out;
    for (uint32_t i = 0; i < length; ++i) {
        char16_t c = chars[i];
        if (IsAsciiAlphanumeric(c) || InSet(c, "*+-./@_")) {
            out.Add(c);
        } else if (c < 256) {
            // One code unit gives one escape without UTF-8: U+00E9 becomes "%E9" here, but
            // "%C3%A9" in EncodeUriText.
            out.AddFormatted("%%%02X", c);
        } else {
            out.AddFormatted("%%u%04X", c);
        }
    }
    return out.Result();
}

StringValue* UnescapeText(const char16_t* chars, uint32_t length) {
    TextBuilder out;
    for (uint32_t i = 0; i < length;) {
        if (chars[i] == '%') {
            // The length test guards the four digit reads below.
            if (i + 6 <= length && chars[i + 1] == 'u') {
                int digits[4];
                bool valid = true;
                for (int k = 0; k < 4; ++k)
                    valid = (digits[k] = AsciiHexValue(chars[i + 2 + k])) >= 0 && valid;
                if (valid) {
                    out.Add(static_cast<char16_t>(digits[0] << 12 | digits[1] << 8 | digits[2] << 4 | digits[3]));
                    i += 6;
                    continue;
                }
            }
            // A failed "%u" form also arrives here and fails again, as 'u' is no hex digit; the
            // '%' is then copied and the scan goes on with the next character.
            int byte = EscapedByte(chars, length, i);
            if (byte >= 0) {
                out.Add(static_cast<char16_t>(byte));
                i += 3;
                continue;
            }
        }
        out.Add(chars[i++]);
    }
    return out.Result();
}

}  // namespace velka
