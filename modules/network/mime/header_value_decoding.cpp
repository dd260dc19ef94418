/*
 * Turns raw header bytes into 16-bit display text in one pass from left to right.
 * DecodeHeaderValue moves the caller's position and hands the bytes to DecodeValue, which picks a
 * decoder for raw text; DecodeConstructs then splits the value into angle brackets, quoted
 * strings, comments, encoded words and the raw runs between them. Converted text reaches the
 * output through AppendConvertedText, so control characters are escaped in one place. Text is only
 * appended, and a failure status ends the pass with what was written so far left in place.
 * Decoders made along the way live only as long as the word or value they read.
 */
#include "network/mime/header_value_decoding.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/uni_string.h"
#include "encodings/converters/charset_decoder.h"
#include "encodings/detection/charset_detector.h"
#include "encodings/input/encoding_settings.h"
#include "netbase/encoding/base64.h"
#include "url/hosts/host_name_conversion.h"

namespace velka {

namespace {

// Converted text is written through a buffer of this many characters.
constexpr int kConvertUnits = 1024;
// Slices of encoded text: Base64 characters, Q bytes, quoted-string bytes.
constexpr int kBase64Slice = 2048;
constexpr int kQSlice = 2045;
constexpr int kQuotedSlice = 2044;

// White space is let through as it is, and DEL (127) counts as a control. Characters from 128 up
// are not touched, so two hexadecimal digits are enough in AppendEscaped.
bool IsControlToEscape(char16_t c) {
    if (c >= 128) return false;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') return false;
    return c < 32 || c == 127;
}

void AppendEscaped(std::u16string& out, const char16_t* text, std::size_t count) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t c = text[i];
        // ESC is 27: 27 >> 4 is 1 and 27 & 15 is 11, so it comes out as a backslash and 1B. A
        // backslash already in the text is copied unchanged, so the result is for display and
        // cannot be turned back into the input.
        if (IsControlToEscape(c)) {
            out += u'\\';
            out += static_cast<char16_t>(kHex[c >> 4]);
            out += static_cast<char16_t>(kHex[c & 15]);
        } else {
            out += c;
        }
    }
}

// Converts in slices of at most slice bytes.
int AppendInSlices(std::u16string& out, CharsetDecoder* decoder, const char* bytes, int length, int slice) {
    while (length > 0) {
        const int piece = std::min(length, slice);
        VELKA_RETURN_IF_FAILED(AppendConvertedText(out, decoder, bytes, piece, false));
        bytes += piece;
        length -= piece;
    }
    return kStatusOk;
}

// The parts of an encoded word "=?" charset "?" encoding "?" text "?=".
struct EncodedWord {
    // charset and text point into the header value and have no terminating null, so they are good
    // only together with their lengths and while the value lives.
    const char* charset = nullptr;
    int charset_length = 0;
    char encoding = 0;
    const char* text = nullptr;
    int text_length = 0;
    // The bytes of the whole word, from "=?".
    int length = 0;
    // Set by the last check of ParseEncodedWord; while it is false the other fields may be partly
    // filled.
    bool valid = false;
};

// Reads the word that starts at "=?"; end is the end of the value.
EncodedWord ParseEncodedWord(const char* start, const char* end) {
    EncodedWord word;
    // Callers check that at least three bytes are left, so p is inside the value here and the
    // search length is above zero.
    const char* p = start + 2;
    const char* mark = static_cast<const char*>(std::memchr(p, '?', static_cast<std::size_t>(end - p)));
    if (!mark) return word;
    word.charset = p;
    // A language tag may follow the charset after a star: in iso-8859-1*en only the 10 characters
    // before the star name the charset.
    const char* star = static_cast<const char*>(std::memchr(p, '*', static_cast<std::size_t>(mark - p)));
    word.charset_length = static_cast<int>((star ? star : mark) - p);
    p = mark + 1;
    if (p >= end) return word;
    word.encoding = static_cast<char>(UpperAscii(*p));
    ++p;
    if (p >= end || *p != '?') return word;
    ++p;
    word.text = p;
    // A question mark inside the text is passed over unless "=" or the end of the value follows
    // it. For =?utf-8?Q?a?b?= the text is a?b, and length becomes 2 + 5 + 3 + 3 + 2 = 15.
    const char* q = p;
    while (q < end && !(*q == '?' && (q + 1 == end || q[1] == '='))) ++q;
    word.text_length = static_cast<int>(q - p);
    if (q + 1 >= end || q[1] != '=') return word;
    word.length = static_cast<int>(q + 2 - start);
    word.valid = word.charset_length > 0 && word.text_length > 0 && (word.encoding == 'Q' || word.encoding == 'B');
    return word;
}

// A decoder for the word's charset, or for the fallback encoding when the
// charset is not known; null when neither can be made.
std::unique_ptr<CharsetDecoder> MakeWordDecoder(const EncodedWord& word) {
    // Copied because Create takes a null-terminated name and the charset is followed by the rest
    // of the word.
    const std::string charset(word.charset, static_cast<std::size_t>(word.charset_length));
    std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create(charset.c_str()));
    if (!decoder) decoder.reset(CharsetDecoder::Create(FallbackEncodingPreference()));
    return decoder;
}

int AppendBase64Word(std::u16string& out, CharsetDecoder* decoder, const EncodedWord& word) {
    // The 4 extra characters leave room for the padded tail that may be decoded behind the last
    // slice.
    unsigned char bytes[Base64DecodedCapacity(kBase64Slice + 4)];
    const char* text = word.text;
    int left = word.text_length;
    while (left > 0) {
        const int piece = std::min(left, kBase64Slice);
        std::size_t consumed = 0;
        bool bad = false;
        std::size_t count = DecodeBase64(text, static_cast<std::size_t>(piece), consumed, bytes, bad);
        // Only the last slice is padded. With the text QUI no group of four is complete, so rest
        // is 3, the tail becomes QUI= and gives the two bytes AB. In an earlier slice the unread
        // characters stay in text and begin the next slice.
        if (piece == left && consumed < static_cast<std::size_t>(piece)) {
            // An unpadded last quantum: padded here so that its bytes count.
            char tail[8] = "====";
            const std::size_t rest = std::min<std::size_t>(static_cast<std::size_t>(piece) - consumed, 4);
            std::memcpy(tail, text + consumed, rest);
            std::size_t tail_used = 0;
            count += DecodeBase64(tail, 4, tail_used, bytes + count, bad);
            consumed = static_cast<std::size_t>(piece);
        }
        VELKA_RETURN_IF_FAILED(AppendConvertedText(out, decoder, reinterpret_cast<const char*>(bytes),
                                                   static_cast<int>(count), false));
        // A slice of which nothing was used would come round again unchanged, so the loop has to
        // end here.
        if (consumed == 0) break;
        text += consumed;
        left -= static_cast<int>(consumed);
    }
    return kStatusOk;
}

// Undoes the Q encoding into a byte buffer and converts afterwards, so that the bytes of one
// character, such as =C3=A9 in UTF-8, reach the decoder together unless the buffer fills between
// them. A full buffer is converted and emptied at once, which keeps count inside it; the last call
// takes what is left, which may be nothing.
int AppendQWord(std::u16string& out, CharsetDecoder* decoder, const EncodedWord& word) {
    char bytes[kQSlice];
    int count = 0;
    const char* p = word.text;
    const char* end = word.text + word.text_length;
    while (p < end) {
        if (*p == '_') {
            bytes[count++] = ' ';
            ++p;
        } else if (*p == '=' && end - p >= 3 && IsAsciiHexDigit(p[1]) && IsAsciiHexDigit(p[2])) {
            bytes[count++] = static_cast<char>(AsciiHexValue(p[1]) * 16 + AsciiHexValue(p[2]));
            p += 3;
        } else {
            bytes[count++] = *p++;
        }
        if (count == kQSlice) {
            VELKA_RETURN_IF_FAILED(AppendConvertedText(out, decoder, bytes, count, false));
            count = 0;
        }
    }
    return AppendConvertedText(out, decoder, bytes, count, false);
}

// Decodes the quoted string that starts at the quote; answers the position
// after it.
const char* AppendQuotedString(std::u16string& out, CharsetDecoder* decoder, const char* start, const char* end,
                               int& status) {
    std::string bytes;
    bytes += '"';
    const char* p = start + 1;
    while (p < end && *p != '"') {
        // The character after a backslash is copied without the loop test seeing it, so an escaped
        // quote does not end the string and is shown without its backslash. A backslash that is
        // the last byte of the value is kept.
        if (*p == '\\' && p + 1 < end) {
            ++p;
            // An escaped line break keeps its CR LF but loses one space behind it.
            if (*p == '\r' && p + 1 < end && p[1] == '\n') {
                bytes += "\r\n";
                p += 2;
                if (p < end && *p == ' ') ++p;
                continue;
            }
        }
        bytes += *p++;
    }
    // Without a closing quote the string runs to the end of the value, and no quote is added.
    if (p < end) {
        bytes += '"';
        ++p;
    }
    status = AppendInSlices(out, decoder, bytes.data(), static_cast<int>(bytes.size()), kQuotedSlice);
    return p;
}

// The matching ")" of the comment that starts at "(", or null.
const char* FindCommentEnd(const char* start, const char* end) {
    // For (a (b) c) depth goes 1, 2, 1, 0, and the bracket that brings it to 0 is the answer. A
    // bracket behind a backslash is skipped and does not count.
    int depth = 0;
    for (const char* p = start; p < end; ++p) {
        if (*p == '\\' && p + 1 < end) {
            ++p;
        } else if (*p == '(') {
            ++depth;
        } else if (*p == ')' && --depth == 0) {
            return p;
        }
    }
    return nullptr;
}

bool HasRawBytes(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // 27 is ESC, which opens the ISO-2022 escape sequences. Such text is 7-bit, so the test
        // for bytes from 128 up alone would miss it.
        if (c == 27 || c >= 128) return true;
    }
    return false;
}

// Reads the value from left to right with the raw decoder fixed.
int DecodeConstructs(std::u16string& out, const char* text, int length, const HeaderValueContext& context) {
    CharsetDecoder* raw = context.raw_decoder;
    const char* end = text + length;
    // The bytes from run to p are raw text not yet written. A construct flushes them first to keep
    // the order and then sets p and run together to the byte after itself; moving p alone leaves
    // bytes in the raw run.
    const char* run = text;
    const char* p = text;
    auto flush = [&](const char* upto) {
        const int status = AppendConvertedText(out, raw, run, static_cast<int>(upto - run), false);
        run = upto;
        return status;
    };
    while (p < end) {
        const char c = *p;
        if (c == '<' && context.top_level && context.structured) {
            VELKA_RETURN_IF_FAILED(flush(p));
            // All up to the ">" is one piece, so quotes, comments and encoded words inside it are
            // not read. Without a ">" the piece runs to the end of the value.
            const char* close = static_cast<const char*>(std::memchr(p, '>', static_cast<std::size_t>(end - p)));
            const char* stop = close ? close + 1 : end;
            if (context.address) {
                // The brackets are written apart from the address, so that only the text between
                // them goes through the domain name decoding.
                out += u'<';
                VELKA_RETURN_IF_FAILED(
                    AppendConvertedText(out, nullptr, p + 1, static_cast<int>((close ? close : end) - p - 1), true));
                if (close) out += u'>';
            } else {
                VELKA_RETURN_IF_FAILED(AppendConvertedText(out, nullptr, p, static_cast<int>(stop - p), false));
            }
            p = run = stop;
        } else if (c == '"' && context.top_level) {
            VELKA_RETURN_IF_FAILED(flush(p));
            int status = kStatusOk;
            p = run = AppendQuotedString(out, raw, p, end, status);
            VELKA_RETURN_IF_FAILED(status);
        } else if (c == '(' && context.structured) {
            VELKA_RETURN_IF_FAILED(flush(p));
            const char* close = FindCommentEnd(p, end);
            if (!close) {
                // The rest of the value is raw text.
                p = end;
                // run still stands at the bracket, so the flush after the loop writes the bracket
                // and all that follows, encoded words included, as raw text.
                break;
            }
            out += u'(';
            // Inside a comment only encoded words are still read: with both flags off, inner
            // brackets and quotes are raw text. The recursion therefore goes one level deep,
            // however many brackets are nested.
            HeaderValueContext inner = context;
            inner.top_level = false;
            inner.structured = false;
            VELKA_RETURN_IF_FAILED(DecodeConstructs(out, p + 1, static_cast<int>(close - p - 1), inner));
            out += u')';
            p = run = close + 1;
        } else if (c == '=' && end - p >= 3 && p[1] == '?') {
            const EncodedWord word = ParseEncodedWord(p, end);
            std::unique_ptr<CharsetDecoder> decoder;
            if (word.valid) decoder = MakeWordDecoder(word);
            // A word for which no decoder can be made stays plain text too. Stepping over just two
            // bytes lets a word right behind be found: in =?=?utf-8?Q?a?= the second =? starts it.
            if (!decoder) {
                // Not a word: its "=?" is text, and reading goes on after it.
                p += 2;
                continue;
            }
            VELKA_RETURN_IF_FAILED(flush(p));
            VELKA_RETURN_IF_FAILED(word.encoding == 'B' ? AppendBase64Word(out, decoder.get(), word)
                                                        : AppendQWord(out, decoder.get(), word));
            p = run = p + word.length;
            // White space between two encoded words is not shown.
            const char* next = p;
            while (next < end && IsAsciiSpace(*next)) ++next;
            // The space goes only when a valid word follows; before other text run still begins at
            // it, so it is written. p then stands on the next word and the next round decodes it.
            if (next > p && end - next >= 3 && next[0] == '=' && next[1] == '?' &&
                ParseEncodedWord(next, end).valid)
                p = run = next;
        } else {
            ++p;
        }
    }
    return flush(end);
}

// Whether the bytes are well-formed UTF-8 (overlong forms and surrogates
// are not).
bool IsWellFormedUtf8(const char* text, int length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + length;
    while (p < end) {
        const unsigned c = *p++;
        if (c < 0x80) continue;
        int follow;
        unsigned low;
        // C0 and C1 could only start overlong forms of characters below 128, so two-byte forms
        // begin at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
            low = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
        } else {
            return false;
        }
        // low and high narrow the second byte only. Below A0 after E0, or below 90 after F0, the
        // form would be overlong; ED stops at 9F because ED A0 80 would be the surrogate U+D800;
        // F4 stops at 8F because Unicode ends at U+10FFFF.
        const unsigned high = c == 0xED ? 0x9F : (c == 0xF4 ? 0x8F : 0xBF);
        if (end - p < follow || p[0] < low || p[0] > high) return false;
        for (int i = 1; i < follow; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += follow;
    }
    return true;
}

int DecodeValue(std::u16string& out, const char* text, int length, const HeaderValueContext& context) {
    if (!context.top_level || !HasRawBytes(text, length)) return DecodeConstructs(out, text, length, context);
    CharsetDetector detector(nullptr, nullptr);
    detector.PeekData(text, length);
    const char* charset = detector.Decide();
    // The order is detection, then the caller's charset, then the UTF-8 test. The test comes last,
    // so a charset named by the caller wins over it.
    if (!charset && context.default_charset && *context.default_charset) charset = context.default_charset;
    // Mailers that write raw 8-bit headers today write UTF-8.
    if (!charset && IsWellFormedUtf8(text, length)) charset = "utf-8";
    std::unique_ptr<CharsetDecoder> detected;
    if (charset) detected.reset(CharsetDecoder::Create(charset));
    HeaderValueContext inner = context;
    // inner borrows the decoder, and detected keeps it alive until the return below. When no
    // charset was found, or no decoder exists for it, the caller's raw_decoder stays in use.
    if (detected) {
        inner.raw_decoder = detected.get();
        inner.default_charset = charset;
    }
    return DecodeConstructs(out, text, length, inner);
}

}  // namespace

int AppendConvertedText(std::u16string& out, CharsetDecoder* decoder, const char* bytes, int length, bool address) {
    if (!bytes || length <= 0) return kStatusOk;
    try {
        if (address) {
            std::u16string converted;
            VELKA_RETURN_IF_FAILED(DecodeIdnText(bytes, static_cast<std::size_t>(length), converted));
            AppendEscaped(out, converted.data(), converted.size());
            return kStatusOk;
        }
        if (!decoder) {
            for (int i = 0; i < length; ++i) {
                const char16_t c = static_cast<unsigned char>(bytes[i]);
                AppendEscaped(out, &c, 1);
            }
            return kStatusOk;
        }
        char16_t units[kConvertUnits];
        while (length > 0) {
            int read = 0;
            // The buffer size goes in as bytes, 2048 for 1024 characters, and written is in bytes
            // too, so it is halved to count characters.
            const int written = decoder->Convert(bytes, length, units, static_cast<int>(sizeof units), read);
            if (written < 0) return kStatusOutOfMemory;
            AppendEscaped(out, units, static_cast<std::size_t>(written) / 2);
            // With nothing read and nothing written the next round would be the same again, so the
            // loop ends and the unread bytes are left out.
            if (read <= 0 && written <= 0) break;
            bytes += read;
            length -= read;
        }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int DecodeHeaderValue(std::u16string& out, const char*& position, int length, const HeaderValueContext& context) {
    if (!position || length <= 0) return kStatusOk;
    const char* text = position;
    // Moved before anything can fail, so the caller goes on behind the value whatever status comes
    // back.
    position += length;
    try {
        out.reserve(out.size() + static_cast<std::size_t>(length));
        return DecodeValue(out, text, length, context);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int DecodeHeaderValue(UniString& out, const char*& position, int length, const HeaderValueContext& context) {
    std::u16string decoded;
    const int status = DecodeHeaderValue(decoded, position, length, context);
    // Text decoded before a failure is appended as well; the status of the decoding then goes
    // before that of the append.
    const int appended = out.AppendText(decoded.data(), static_cast<int>(decoded.size()));
    return status < 0 ? status : appended;
}

}  // namespace velka
