// The readers of the charset a document declares about itself.
#include <cstring>
#include <string_view>

#include "core/text/ascii.h"
#include "encodings/detection/charset_detector.h"
#include "encodings/names/charset_names.h"

namespace velka {

namespace {

constexpr int kMaxNameLength = 2047;

// The extracted name, shared by every reader on the main thread.
char GlobalDeclaredName[kMaxNameLength + 1];

// Cuts a longer name to 2047 bytes and ends it with a null. The result points into the shared
// buffer, so the next call overwrites it.
const char* CopyName(const std::uint8_t* start, int length) {
    if (length > kMaxNameLength) length = kMaxNameLength;
    std::memcpy(GlobalDeclaredName, start, static_cast<std::size_t>(length));
    GlobalDeclaredName[length] = '\0';
    return GlobalDeclaredName;
}

// Whether the bytes at a position begin with a word, ASCII case ignored.
bool HasWordAt(const std::uint8_t* bytes, int length, int at, std::string_view word) {
    // Past the end the difference below would be negative and turn into a huge size, so this case
    // is settled first.
    if (at >= length) return word.empty();
    const std::string_view rest(reinterpret_cast<const char*>(bytes) + at,
                                static_cast<std::size_t>(length - at));
    return StartsWithIgnoringAsciiCase(rest, word);
}

// Unlike HasWordAt this minds case, as XML keywords do; a word that would run past the end does
// not match.
bool StartsWith(const std::uint8_t* bytes, int length, int at, const char* word) {
    const int size = static_cast<int>(std::strlen(word));
    return at + size <= length && std::memcmp(bytes + at, word, static_cast<std::size_t>(size)) == 0;
}

int SkipSpace(const std::uint8_t* bytes, int length, int at) {
    while (at < length && IsMarkupSpace(bytes[at])) ++at;
    return at;
}

// An attribute value of a META tag: where it starts and ends (a quoted
// value without its quotes), and where reading goes on.
struct AttributeValue {
    int start = 0, end = 0, next = 0;
    int Length() const { return end - start; }
};

// Expects the position right after the attribute's name. For ="a b"> read from 0, the value starts
// at 2, ends at 5, and reading goes on at 6, after the closing quote. Without an equals sign the
// value is empty and nothing but white space is consumed.
AttributeValue ReadValue(const std::uint8_t* bytes, int length, int at) {
    AttributeValue value;
    at = SkipSpace(bytes, length, at);
    if (at >= length || bytes[at] != '=') {
        value.start = value.end = value.next = at;
        return value;
    }
    at = SkipSpace(bytes, length, at + 1);
    if (at < length && (bytes[at] == '"' || bytes[at] == '\'')) {
        const std::uint8_t quote = bytes[at];
        value.start = ++at;
        while (at < length && bytes[at] != quote) ++at;
        value.end = at;
        // An unclosed quote takes the rest of the input as its value, and next then equals length.
        value.next = at < length ? at + 1 : at;
        return value;
    }
    value.start = at;
    while (at < length && !IsMarkupSpace(bytes[at]) && bytes[at] != '>') ++at;
    value.end = value.next = at;
    return value;
}

// What one META tag declares.
struct MetaTag {
    bool content_type = false, http_equiv = false, charset_attribute = false;
    int name_start = -1, name_end = -1;
    // A CONTENT charset counts only beside HTTP-EQUIV="Content-Type"; a CHARSET attribute counts
    // alone, unless an HTTP-EQUIV with another value came with it. The name must end before the
    // input does, since a name cut off by the end of the piece may be incomplete.
    bool Counts(int length) const {
        return (content_type || (charset_attribute && !http_equiv)) && name_start >= 0 && name_end < length;
    }
};

MetaTag ReadMetaTag(const std::uint8_t* bytes, int length, int at) {
    MetaTag tag;
    at = SkipSpace(bytes, length, at);
    while (at < length && bytes[at] != '>') {
        const int left = length - at;
        if (left > 10 && HasWordAt(bytes, length, at, "HTTP-EQUIV")) {
            const AttributeValue value = ReadValue(bytes, length, at + 10);
            at = value.next;
            // CONTENT-TYPE has 12 letters, so a shorter value is refused before comparing;
            // otherwise the comparison could run on into the bytes after the value.
            if (value.Length() >= 12 && HasWordAt(bytes, length, value.start, "CONTENT-TYPE")) {
                tag.content_type = true;
            } else {
                // Reading goes on right after the value: an attribute after
                // white space is not read.
                tag.http_equiv = true;
                continue;
            }
        } else if (left > 7 && HasWordAt(bytes, length, at, "CONTENT")) {
            const AttributeValue value = ReadValue(bytes, length, at + 7);
            at = value.next;
            if (value.Length() > 7) {
                // Looks for the word anywhere in the value. In "text/html; charset=koi8-r" it is
                // found at offset 11, so the name runs from 19 to 25, the end of the value; a
                // semicolon would end it sooner.
                for (int search = value.start; search + 8 <= value.end; ++search) {
                    if (!HasWordAt(bytes, length, search, "CHARSET=")) continue;
                    tag.name_start = search + 8;
                    tag.name_end = tag.name_start;
                    while (tag.name_end < value.end && bytes[tag.name_end] != ';') ++tag.name_end;
                    break;
                }
            }
        } else if (left > 7 && HasWordAt(bytes, length, at, "CHARSET")) {
            const AttributeValue value = ReadValue(bytes, length, at + 7);
            at = value.next;
            tag.charset_attribute = true;
            tag.name_start = value.start;
            // A closing quote stays with the name; normalising drops it.
            tag.name_end = value.next;
        } else {
            // Another attribute ends the reading, and the caller judges the tag by what was
            // gathered up to here.
            break;
        }
        while (at < length && (IsMarkupSpace(bytes[at]) || bytes[at] == '/')) ++at;
    }
    return tag;
}

// The charset of a "<" written in UTF-16 or UTF-32, or null.
const char* WideLessThan(const std::uint8_t* b) {
    // Looks as far as the eighth byte, so the caller must have checked the length. The non-zero
    // tests tell the widths apart: "<" followed by one zero and a non-zero byte is UTF-16, by
    // three zeros UTF-32.
    if (b[0] == 0 && b[1] == '<' && b[2] == 0 && b[3] != 0) return "utf-16be";
    if (b[0] == '<' && b[1] == 0 && b[2] != 0 && b[3] == 0) return "utf-16le";
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == '<' && b[4] == 0 && b[5] == 0 && b[6] == 0 && b[7] != 0)
        return "utf-32be";
    if (b[0] == '<' && b[1] == 0 && b[2] == 0 && b[3] == 0 && b[4] != 0 && b[5] == 0 && b[6] == 0 && b[7] == 0)
        return "utf-32le";
    return nullptr;
}

}  // namespace

const char* CharsetDetector::GetBomCharset(const void* data, int length) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    if (length >= 5 && std::memcmp(b, "+/v8-", 5) == 0) return "utf-7";
    // Must come before the UTF-16 test: FF FE 00 00 also begins with the UTF-16 mark FF FE.
    if (length >= 4 && ((b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) ||
                        (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)))
        return "utf-32";
    if (length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return "utf-8";
    if (length >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) return "utf-16";
    return nullptr;
}

// Tries the surest evidence first: a mark, then a wide "<", then each tag in turn. A META that
// declares nothing usable does not end the search, and the XML declaration is asked last.
const char* CharsetDetector::GetHtmlMetaCharset(const void* data, int length) {
    if (const char* mark = GetBomCharset(data, length)) return mark;
    if (length < 10) return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (const char* wide = WideLessThan(bytes)) return wide;
    for (int at = 0; at < length; ++at) {
        if (bytes[at] != '<') continue;
        // Fewer than five bytes after the "<" cannot hold META and something behind it, and later
        // tags have even less room.
        if (length - (at + 1) <= 4) break;
        if (HasWordAt(bytes, length, at + 1, "META")) {
            const MetaTag tag = ReadMetaTag(bytes, length, at + 5);
            if (tag.Counts(length)) {
                const char* name = CanonicalCharsetName(CopyName(bytes + tag.name_start, tag.name_end - tag.name_start));
                // The tag was just read as single bytes, so a name of a wide charset contradicts
                // the document itself. Null is returned at once, without asking the XML
                // declaration.
                if (CharsetNameStartsWith(name, "utf-16") || CharsetNameStartsWith(name, "utf-32")) return nullptr;
                return name;
            }
        }
        while (at < length && bytes[at] != '>') ++at;
    }
    return GetXmlEncoding(data, length);
}

const char* CharsetDetector::GetXmlEncoding(const void* data, int length) {
    if (const char* mark = GetBomCharset(data, length)) return mark;
    if (length <= 17) return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    int at = 0;
    while (length - at > 17 && IsMarkupSpace(bytes[at])) ++at;
    // The white space is required so that a longer target such as "<?xml-stylesheet" is not taken
    // for the declaration.
    if (!StartsWith(bytes, length, at, "<?xml") || at + 5 >= length || !IsMarkupSpace(bytes[at + 5]))
        return nullptr;
    for (; at < length && !StartsWith(bytes, length, at, "encoding"); ++at) {
    }
    // If the word was not found, the position is already at length; stepping over its eight
    // letters goes beyond the end, and the next test returns null.
    at = SkipSpace(bytes, length, at + 8);
    if (at >= length || bytes[at] != '=') return nullptr;
    at = SkipSpace(bytes, length, at + 1);
    if (at >= length) return nullptr;
    // Whichever quote opens the value must also close it; a value still open at the end of the
    // input gives null.
    const std::uint8_t delimiter = bytes[at];
    const int start = ++at;
    while (at < length && bytes[at] != delimiter) ++at;
    return at < length ? CopyName(bytes + start, at - start) : nullptr;
}

const char* CharsetDetector::GetCssCharset(const void* data, int length) {
    if (const char* mark = GetBomCharset(data, length)) return mark;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The rule must stand at the very first byte; not even white space may precede it.
    if (length <= 10 || !HasWordAt(bytes, length, 0, "@CHARSET")) return nullptr;
    int at = 8;
    while (at < length && bytes[at] != '"' && bytes[at] != '\'' && bytes[at] != ';') ++at;
    // A semicolon before any quote means the rule ended without a quoted name.
    if (at >= length || bytes[at] == ';') return nullptr;
    const std::uint8_t quote = bytes[at];
    const int start = ++at;
    while (at < length && bytes[at] != quote) ++at;
    return at < length ? CopyName(bytes + start, at - start) : nullptr;
}

const char* CharsetDetector::GetCharsetLine(const void* data, int length) {
    if (const char* mark = GetBomCharset(data, length)) return mark;
    if (length <= 9) return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bound leaves room for the line break, the eight bytes of the word and at least one more:
    // with the break at 0, the word fills 1 to 8 and the value is looked for from 9.
    for (int at = 0; at < length - 10; ++at) {
        if ((bytes[at] != '\r' && bytes[at] != '\n') || !HasWordAt(bytes, length, at + 1, "CHARSET="))
            continue;
        int start = SkipSpace(bytes, length, at + 9);
        if (start < length && bytes[start] == '"') ++start;
        int end = start;
        // The end of the input closes the value too, unlike in the XML and CSS readers, where a
        // missing quote gives null.
        while (end < length && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != '"' &&
               !IsMarkupSpace(bytes[end]))
            ++end;
        return CopyName(bytes + start, end - start);
    }
    return nullptr;
}

}  // namespace velka
