/*
 * Converts host names between Unicode and their ASCII form. The conversions from 8-bit and UTF-16
 * names first decode URL escapes and then share ConvertHostToAscii, which checks its result for
 * characters a URL host cannot hold; the RACE path leaves escapes alone and encodes label by
 * label. DecodeIdnText goes the other way and falls back to the plain bytes of a label it cannot
 * decode.
 */
#include "url/hosts/host_name_conversion.h"

#include <cstring>
#include <new>

#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/utf8_codec.h"
#include "core/url/url_escapes.h"
#include "url/hosts/idna.h"
#include "url/hosts/race_encoding.h"
#include "url/names/url_escaping.h"

namespace velka {

namespace {

// Characters a host name keeps in a URL: ASCII that the parser would not
// escape and that does not end the authority.
bool IsHostCharacter(char16_t c) {
    if (c >= 0x80) return false;
    auto byte = static_cast<unsigned char>(c);
    // strchr also finds the terminator of its set, so a zero character is refused as well.
    return !NeedsEscape(byte, true) && !std::strchr("/?#@\\", byte);
}

bool IsLowerHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

// The name with each run of escapes decoded from UTF-8; a "%" that begins no
// escape stays.
std::u16string DecodeEscapeRuns(const char16_t* name) {
    std::u16string text;
    std::string bytes;
    for (const char16_t* p = name; *p;) {
        // A whole run is collected before decoding because one UTF-8 character can span several
        // escapes: "%c3%a4" gives the bytes C3 A4 and so the single character U+00E4. The tests
        // stop at the terminator, so a "%" at the end reads nothing beyond it.
        while (p[0] == u'%' && IsLowerHexDigit(p[1]) && IsLowerHexDigit(p[2])) {
            bytes += static_cast<char>(AsciiHexValue(p[1]) * 16 + AsciiHexValue(p[2]));
            p += 3;
        }
        if (!bytes.empty()) {
            const int length = static_cast<int>(bytes.size());
            const std::size_t at = text.size();
            // The first call, without a buffer, only measures; the second fills the room just
            // added.
            text.resize(at + static_cast<std::size_t>(DecodeUtf8(bytes.data(), length, nullptr)));
            DecodeUtf8(bytes.data(), length, text.data() + at);
            bytes.clear();
        }
        if (*p) text += *p++;
    }
    return text;
}

}  // namespace

int ConvertHostToAscii(const char16_t* host, std::size_t length, bool news, std::string& out) {
    out.clear();
    VELKA_RETURN_IF_FAILED(HostToAscii(host, length, news, out));
    for (char c : out) {
        // A refused name stays in out, so callers must go by the status.
        if (!IsHostCharacter(static_cast<unsigned char>(c)) && !(news && c == '@')) return kStatusFailed;
    }
    return kStatusOk;
}

int MakeAsciiHostName(const char* name, std::string& out) {
    try {
        std::string bytes(name ? name : "");
        int length = static_cast<int>(bytes.size());
        // Decoding works in place and changes length only; bytes keeps its old size, so length is
        // what counts from here on.
        UnescapeUrl8(bytes.data(), &length);
        std::u16string wide(static_cast<std::size_t>(DecodeUtf8(bytes.data(), length, nullptr)), u'\0');
        DecodeUtf8(bytes.data(), length, wide.data());
        return ConvertHostToAscii(wide.data(), wide.size(), false, out);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int MakeAsciiHostNameUni(const char16_t* name, bool race, std::string& out) {
    out.clear();
    try {
        if (!race) {
            const std::u16string text = DecodeEscapeRuns(name ? name : u"");
            return ConvertHostToAscii(text.data(), text.size(), false, out);
        }
        std::u16string encoded;
        for (const char16_t* label = name ? name : u"";;) {
            const char16_t* end = label;
            while (*end && *end != u'.') ++end;
            RaceEncodeLabel(label, static_cast<std::size_t>(end - label), encoded);
            // Tested after the encoding, so that the last label, which has no dot behind it, is
            // converted too.
            if (!*end) break;
            encoded += u'.';
            label = end + 1;
        }
        for (char16_t c : encoded) {
            if (!IsHostCharacter(c)) return kStatusFailed;
            out += static_cast<char>(c);
        }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int DecodeIdnText(const char* text, std::size_t length, std::u16string& out) {
    try {
        std::size_t start = 0;
        // start may equal length: a text that is empty or ends in a separator still has one empty
        // last label.
        while (start <= length) {
            std::size_t end = start;
            while (end < length && text[end] != '.' && text[end] != '@') ++end;
            const std::size_t mark = out.size();
            bool used_news = false;
            const int status = ToUnicodeLabel(text + start, end - start, false, used_news, out);
            if (status == kStatusOutOfMemory) return status;
            if (status < 0) {
                // A failed decoding may have appended part of the label; cutting back to mark
                // keeps that out of the copy.
                out.resize(mark);
                for (std::size_t i = start; i < end; ++i) out += static_cast<unsigned char>(text[i]);
            }
            if (end >= length) break;
            out += static_cast<unsigned char>(text[end]);
            start = end + 1;
        }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

}  // namespace velka
