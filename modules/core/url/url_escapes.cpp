/*
 * Decodes percent escapes inside the caller's buffer; writing never overtakes reading, because a
 * decoded escape is shorter than its written form. The plain decoders share one template for 8-bit
 * and 16-bit units. The display decoder instead goes escape by escape through a byte reader, a
 * UTF-8 sequence reader and a mode test, and copies the text from the first unread "?" on
 * unchanged. A process-wide switch decides whether it tries UTF-8 sequences.
 */
#include "core/url/url_escapes.h"

#include <cstring>

#include "core/text/ascii.h"

namespace velka {

namespace {

// Starts on, so calls made before any setting is handed over already join UTF-8 sequences.
bool GlobalUtf8EscapeUrls = true;

bool IsUnreservedAscii(int byte) {
    if (IsAsciiAlphanumeric(byte)) return true;
    // The test for a non-zero byte is needed because strchr also finds the terminator, which would
    // make 0 count as unreserved.
    return byte == 0x7F || (byte && std::strchr("!'()*-._~`", byte));
}

template <typename Char>
int Unescape(Char* text, int* length) {
    int size = *length;
    int out = 0;
    for (int in = 0; in < size;) {
        if (text[in] == '%' && in + 2 < size) {
            int high = AsciiHexValue(text[in + 1]);
            int low = AsciiHexValue(text[in + 2]);
            int byte = (high << 4) | low;
            // Other control bytes stay escaped, so "%00" cannot plant a terminator in the middle
            // of the text, while "%7e" gives 7 << 4 | 14 = 0x7E.
            if (high >= 0 && low >= 0 && (byte >= 0x20 || byte == 0x1B)) {
                text[out++] = static_cast<Char>(static_cast<unsigned char>(byte));
                in += 3;
                continue;
            }
        }
        text[out++] = text[in++];
    }
    // A text that did not shrink gets no terminator, because the unit at index size lies outside
    // the given length.
    if (out < size) text[out] = 0;
    *length = out;
    return out;
}

// The byte of an escape at position i of a text of size units, or -1 when
// there is no escape there (the digits must lie within the size; digits that
// are not hexadecimal give 0).
int EscapedByte(const char16_t* text, int i, int size) {
    if (i + 2 >= size || text[i] != u'%') return -1;
    int high = AsciiHexValue(text[i + 1]);
    int low = AsciiHexValue(text[i + 2]);
    return (high < 0 || low < 0) ? 0 : (high << 4) | low;
}

// Only single bytes are judged here; with UTF-8 escapes on, sequences are decoded whatever the
// mode. A malformed escape arrives as 0 and is refused by every mode.
bool DecodesInMode(int byte, int mode) {
    switch (mode) {
        case kUrlDisplayPrintable:
        case kUrlDisplayPrintableToo:
            return byte >= 0x20;
        case kUrlDisplayWithLineBreaks:
            return byte >= 0x20 || byte == '\r' || byte == '\n';
        case kUrlDisplayUnreserved:
            return byte < 0x80 && IsUnreservedAscii(byte);
        default:
            return false;
    }
}

// A two- or three-byte UTF-8 sequence of escapes at i: the character and the
// units it takes, or 0.
int Utf8Sequence(const char16_t* text, int i, int size, char16_t& character) {
    int lead = EscapedByte(text, i, size);
    // A missing escape reads as -1, whose bits are all set, so it fails the continuation test for
    // 0x80 below.
    int second = EscapedByte(text, i + 3, size);
    if ((lead & 0xE0) == 0xC0 && (second & 0xC0) == 0x80) {
        int value = ((lead & 0x1F) << 6) | (second & 0x3F);
        // Refuses a character that fits in one byte: "%C1%81" would give 0x41. "%C3%A9" passes
        // with 3 << 6 | 0x29 = 0xE9.
        if (value <= 0x7F) return 0;
        character = static_cast<char16_t>(value);
        return 6;
    }
    int third = EscapedByte(text, i + 6, size);
    if ((lead & 0xF0) == 0xE0 && (second & 0xC0) == 0x80 && (third & 0xC0) == 0x80) {
        int value = ((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (third & 0x3F);
        // Refuses values that two bytes could hold and surrogates, which are no characters by
        // themselves. "%E2%82%AC" gives 0x20AC.
        if (value <= 0x7FF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
        character = static_cast<char16_t>(value);
        return 9;
    }
    return 0;
}

}  // namespace

int HexPairValue(int first, int second) {
    int high = AsciiHexValue(first);
    int low = AsciiHexValue(second);
    return (high < 0 || low < 0) ? 0 : (high << 4) | low;
}

int UnescapeUrl8(char* text, int* length) {
    return Unescape(text, length);
}

int UnescapeUrl(char16_t* text, int* length) {
    return Unescape(text, length);
}

int UnescapeUrlForDisplay(char16_t* text, int* length, int mode) {
    int size = *length;
    int out = 0;
    int in = 0;
    // The test looks at unread text only, so a "?" that came from a decoded "%3F" does not end the
    // decoding.
    while (in < size && text[in] != u'?') {
        int byte = EscapedByte(text, in, size);
        // With the switch off, bytes from 0x80 up go to the mode test instead, and all modes but
        // the unreserved one turn them into the unit of the same value.
        if (byte >= 0x80 && GlobalUtf8EscapeUrls) {
            char16_t character;
            if (int taken = Utf8Sequence(text, in, size, character)) {
                text[out++] = character;
                in += taken;
                continue;
            }
        } else if (byte >= 0 && DecodesInMode(byte, mode)) {
            text[out++] = static_cast<char16_t>(byte);
            in += 3;
            continue;
        }
        // Only one unit is copied, so an escape may still begin at the next one: in mode 0 "%%41"
        // becomes "%A".
        text[out++] = text[in++];
    }
    while (in < size) text[out++] = text[in++];
    if (out < size) text[out] = 0;
    *length = out;
    return out;
}

void SetUtf8EscapeUrls(bool on) {
    GlobalUtf8EscapeUrls = on;
}

bool IsUtf8EscapeUrlsOn() {
    return GlobalUtf8EscapeUrls;
}

}  // namespace velka
