/*
 * Converts text between UTF-16 and UTF-8 by way of single code points: ToUtf8 and FromUtf8 decode
 * one, replace what is malformed, and pass it to the matching Append helper. The helpers check
 * nothing and rely on the decoders for valid code points. Bad input does not stop a conversion; it
 * goes on behind the replaced part.
 */
#include "platform/host/utf16.h"

namespace host {

namespace {

// The length follows from the value: U+20AC takes three bytes, E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
        // Leads from 0xF5 up got 2 in the chain above, so they need the second test; -1 stands for
        // stray continuation bytes and for 0xC0 and 0xC1.
        if (extra < 0 || (lead >= 0xF5)) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra); ++j) {
            if (i + j >= text.size()) break;
            unsigned char next = static_cast<unsigned char>(text[i + j]);
            if ((next & 0xC0) != 0x80) break;
            c = (c << 6) | (next & 0x3F);
        }
        // Two-byte forms need no test, as the leads 0xC0 and 0xC1 are already refused.
        bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
        // After a break, j counts the bytes accepted so far, so the byte that broke the sequence
        // is read again as a lead: E2 82 41 gives U+FFFD and then A.
        if (j <= static_cast<std::size_t>(extra) || overlong || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            out += u'\uFFFD';
            i += j;
            continue;
        }
        AppendUtf16(out, c);
        i += j;
    }
    return out;
}

std::size_t Utf16Length(const char16_t* text) {
    std::size_t length = 0;
    if (text)
        while (text[length]) ++length;
    return length;
}

std::u16string DecimalText(long long value) {
    const std::string digits = std::to_string(value);
    // Digits and sign are ASCII, so each char widens to its UTF-16 unit.
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace host
