/*
 * Brings URL and name texts of attributes into one comparable form: trimmed, decoded, and with
 * non-ASCII characters percent-escaped. NormalizeUrlText works in the caller's buffer, asks
 * EscapeStart where escaping begins and leaves the encoding to EscapeUrlTail, which may lengthen
 * the text up to the capacity. NormalizeNameText runs the same steps in a scratch buffer and
 * returns a copy of the exact size.
 */
#include "doctree/text/url_text.h"

#include <cstring>
#include <memory>

#include "core/allocation.h"
#include "core/prefs/preference_store.h"
#include "core/text/ascii.h"
#include "doctree/element/attribute_scratch.h"
#include "doctree/text/character_classes.h"
#include "doctree/text/character_references.h"
#include "encodings/converters/charset_encoder.h"
#include "encodings/names/charset_names.h"

namespace velka {

namespace {

constexpr int kNameCapacity = 1024;

int IndexOf(const char16_t* text, int length, char16_t c, int from) {
    for (int i = from; i < length; ++i)
        if (text[i] == c) return i;
    return -1;
}

// Without a preference store the preference counts as on.
bool EscapeUtf8UrlsPreference() {
    return !GlobalPreferenceStore || GlobalPreferenceStore->IntegerPrefValue(kPrefUTF8EscapeURLs) != 0;
}

// Where escaping starts, or -1 when nothing is escaped.
int EscapeStart(const char16_t* text, int length) {
    // With the preference on, only the part after the first "?" is escaped, and nothing when there
    // is no query.
    if (EscapeUtf8UrlsPreference()) {
        const int question = IndexOf(text, length, '?', 0);
        return question < 0 ? -1 : question + 1;
    }
    for (int i = 0; i + 2 < length; ++i) {
        if (text[i] == ':' && text[i + 1] == '/' && text[i + 2] == '/') {
            const int slash = IndexOf(text, length, '/', i + 3);
            return slash < 0 || slash + 1 >= length ? -1 : slash + 1;
        }
    }
    return 0;
}

}  // namespace

// If no encoder can be made or memory runs out, the text and its length stay as they were. A "%"
// already in the tail is below 128 and is not escaped again.
void EscapeUrlTail(const char* charset, char16_t* text, int start, int& length, int capacity) {
    if (start < 0 || start >= length) return;
    const int tail_length = length - start;
    std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create(charset ? charset : "utf-8"));
    if (!encoder) return;
    const std::size_t tail_bytes = static_cast<std::size_t>(tail_length) * sizeof(char16_t);
    auto* tail = static_cast<char16_t*>(AllocateOrNull(tail_bytes));
    const std::size_t encoded_size = static_cast<std::size_t>(tail_length) * 8 + 16;
    auto* encoded = static_cast<unsigned char*>(AllocateOrNull(encoded_size));
    if (tail && encoded) {
        // The tail is read from a copy, since the escaped form grows over the place it came from.
        std::memcpy(tail, text + start, tail_bytes);
        int read = 0;
        int bytes = encoder->Convert(tail, static_cast<int>(tail_bytes), encoded, static_cast<int>(encoded_size), read);
        // A charset with shift states may need closing bytes after the last character; they are
        // added to the count and written like the rest.
        bytes += encoder->ResetShiftState(encoded + bytes);
        int out = start;
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (int i = 0; i < bytes; ++i) {
            const unsigned char byte = encoded[i];
            if (byte < 128) {
                if (out + 1 > capacity) break;
                text[out++] = byte;
            } else {
                // Room for all three characters is checked first, so the text never ends in a
                // partial escape. Byte 0xE9 becomes "%E9".
                if (out + 3 > capacity) break;
                text[out++] = '%';
                text[out++] = kHex[byte >> 4];
                text[out++] = kHex[byte & 15];
            }
        }
        length = out;
        text[length] = 0;
    }
    Deallocate(tail);
    Deallocate(encoded);
}

char16_t* NormalizeUrlText(char16_t* text, int& length, int capacity, const char* charset, bool decode) {
    int start = 0;
    while (start < length && IsMarkupSpace(text[start])) ++start;
    int end = length;
    while (end > start && IsMarkupSpace(text[end - 1])) --end;
    // In the Roman set used by this charset the overline and the yen sign hold the codes of "~"
    // and "\", which URLs need.
    const bool iso_2022_jp = charset && CharsetNameEquals(charset, "iso-2022-jp");
    int written = 0;
    for (int i = start; i < end; ++i) {
        char16_t c = text[i];
        if (c == '\r' || c == '\n' || c == '\t') continue;
        if (iso_2022_jp && c == 0x203E) c = '~';
        if (iso_2022_jp && c == 0xA5) c = '\\';
        text[written++] = c;
    }
    text[written] = 0;
    length = written;
    if (decode) length = DecodeCharacterReferences(text, length, ReferenceMode::kStrict, false, false);
    // Tested after decoding, so a prefix written with references is recognized too. Script text
    // returns here because escaping would alter it.
    if (StartsWithIgnoringAsciiCase(std::u16string_view(text, static_cast<std::size_t>(length)),
                                    "JAVASCRIPT:"))
        return text;
    // This scan must also follow decoding, which can bring in non-ASCII characters. Plain ASCII
    // texts skip the preference and the encoder.
    bool has_non_ascii = false;
    for (int i = 0; i < length && !has_non_ascii; ++i) has_non_ascii = text[i] > 0x7F;
    if (has_non_ascii) {
        const int from = EscapeStart(text, length);
        if (from >= 0) EscapeUrlTail(charset, text, from, length, capacity);
    }
    return text;
}

char16_t* NormalizeNameText(const char16_t* text, int length, const char* charset, bool decode) {
    char16_t* scratch = AttributeScratch();
    // The cut comes before the copy, and the scratch buffer must hold 1024 units plus a
    // terminator.
    if (length > kNameCapacity) length = kNameCapacity;
    if (length < 0) length = 0;
    if (length) std::memcpy(scratch, text, static_cast<std::size_t>(length) * sizeof(char16_t));
    scratch[length] = 0;
    NormalizeUrlText(scratch, length, kNameCapacity, charset, decode);
    auto* copy = static_cast<char16_t*>(AllocateOrNull((static_cast<std::size_t>(length) + 1) * sizeof(char16_t)));
    if (!copy) return nullptr;
    std::memcpy(copy, scratch, (static_cast<std::size_t>(length) + 1) * sizeof(char16_t));
    return copy;
}

}  // namespace velka
