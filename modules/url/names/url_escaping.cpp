/*
 * Writes, compares and decodes %XX escapes in 8-bit and 16-bit URL texts. The 8-bit counter and
 * writer share the rule in NeedsEscape, while the 16-bit writer has its own, which also escapes
 * "#" and "%". CompareEscaped reads both its sides through one helper, so escaped and plain
 * spellings meet as bytes. Both writers rely on the caller for enough room in the output.
 */
#include "url/names/url_escaping.h"

#include "core/text/ascii.h"
#include "core/text/number_text.h"
#include "core/url/url_escapes.h"

namespace velka {

namespace {

// The byte at text and the characters it takes: a "%" followed by two more
// characters is one escaped byte.
unsigned char ReadByte(const char*& text) {
    // The tests run in order, so nothing past the terminator is read. A "%" with fewer than two
    // characters after it is taken as a plain byte.
    if (text[0] == '%' && text[1] && text[2]) {
        auto value = static_cast<unsigned char>(
            IsAsciiHexDigit(text[1]) && IsAsciiHexDigit(text[2]) ? HexPairValue(text[1], text[2]) : 0);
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

int EscapeUrlChars(char* destination, const char* source) {
    char* out = destination;
    for (; *source; ++source) {
        auto byte = static_cast<unsigned char>(*source);
        // A blank becomes "%20". A "%" already in the text passes through, so existing escapes are
        // not escaped twice.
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

bool CompareEscaped(const char* pattern, const char* text) {
    // The pattern "a%20b" matches the text "a b/c": three bytes agree and the pattern ends. An
    // empty pattern matches every text.
    while (*pattern) {
        if (!*text) return false;
        if (ReadByte(pattern) != ReadByte(text)) return false;
    }
    return true;
}

void EscapeUrlCharacters(char16_t* output, const char16_t* text, bool escape_query, bool escape_non_ascii) {
    static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
    // A null text writes just the terminator.
    for (; text && *text; ++text) {
        char16_t c = *text;
        bool escape = c >= 128 ? escape_non_ascii
                               : c <= 0x20 || c == u'"' || c == u'\'' || c == u'<' || c == u'>' ||
                                     c == u'`' || c == u'#' || c == u'%' ||
                                     (escape_query && (c == u'&' || c == u';' || c == u'?'));
        if (!escape) {
            *output++ = c;
            continue;
        }
        *output++ = u'%';
        *output++ = kHexDigits[(c >> 4) & 0xF];
        *output++ = kHexDigits[c & 0xF];
    }
    *output = 0;
}

std::u16string DecodeUrlEscapes(std::u16string_view text, bool all) {
    // Answers the value of a hexadecimal digit in either case, or -1 for another character.
    auto digit = [](char16_t c) {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    };
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out.push_back(text[i]);
            continue;
        }
        // "a%2" decodes to "a": the cut-off escape and what follows are dropped.
        if (text.size() - i < 3) break;
        int high = digit(text[i + 1]);
        int low = digit(text[i + 2]);
        // "%41" gives 4 * 16 + 1 = 65, the letter "A". One unreadable digit is enough to make the
        // blank.
        char16_t value = high < 0 || low < 0 ? u' ' : static_cast<char16_t>(high * 16 + low);
        // With all clear, "%E9" (233) stays as its three characters.
        if (!all && value >= 128)
            out.append(text.substr(i, 3));
        else
            out.push_back(value);
        // Together with the loop's own step this passes the three characters of the escape.
        i += 2;
    }
    return out;
}

}  // namespace velka
