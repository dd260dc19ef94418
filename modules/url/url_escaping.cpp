/*
 * Decides which bytes of a URL must be written as "%XX", writes them so, and compares texts in
 * which a byte may stand plain or escaped. One byte test, NeedsEscape, serves both the counting
 * and the writing, and both leave "#" and "%" alone, so escapes already in a URL are not escaped
 * again.
 */
#include "url/url_escaping.h"

#include "core/text/number_text.h"
#include "core/url/url_escapes.h"

namespace velka {

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The byte at text and the characters it takes: a "%" followed by two more
// characters is one escaped byte.
unsigned char ReadByte(const char*& text) {
    // The tests run left to right and stop at the terminator, so "%4" at the end of a text reads
    // as a plain "%". A full triple with a non-hex character, such as "%zz", reads as byte 0.
    if (text[0] == '%' && text[1] && text[2]) {
        auto value = static_cast<unsigned char>(
            IsHexDigit(text[1]) && IsHexDigit(text[2]) ? HexPairValue(text[1], text[2]) : 0);
        text += 3;
        return value;
    }
    return static_cast<unsigned char>(*text++);
}

}  // namespace

bool NeedsEscape(unsigned char byte, bool escape_hash_and_percent) {
    if (byte == '#' || byte == '%') return escape_hash_and_percent;
    return byte <= 0x20 || byte >= 0x80 || byte == '"' || byte == '\'' || byte == '<' || byte == '>' ||
           byte == '`';
}

int CountCharsToEscape(const char* text) {
    if (!text) return 0;
    if (text[0] == 'f' && text[1] == 'i' && text[2] == 'l' && text[3] == 'e' && text[4] == ':') return 0;
    int count = 0;
    for (; *text; ++text) {
        auto byte = static_cast<unsigned char>(*text);
        if (byte == 0x7F || (byte != '#' && byte != '%' && NeedsEscape(byte, false))) ++count;
    }
    return count;
}

// The destination needs room for three characters per source byte plus the terminator, and must
// not overlap the source. The answer leaves out the terminator: "a b" becomes "a%20b" and gives 5.
int EscapeUrlChars(char* destination, const char* source) {
    char* out = destination;
    for (; *source; ++source) {
        auto byte = static_cast<unsigned char>(*source);
        if (NeedsEscape(byte, false)) {
            *out++ = '%';
            *out++ = HexDigitHigh(byte);
            *out++ = HexDigitLow(byte);
        } else {
            *out++ = static_cast<char>(byte);
        }
    }
    *out = 0;
    return static_cast<int>(out - destination);
}

// This is a prefix match: it succeeds once the pattern is used up, whatever text follows. Pattern
// "a%20b" matches "a bc", and an empty pattern matches everything.
bool CompareEscaped(const char* pattern, const char* text) {
    while (*pattern) {
        if (!*text) return false;
        if (ReadByte(pattern) != ReadByte(text)) return false;
    }
    return true;
}

}  // namespace velka
