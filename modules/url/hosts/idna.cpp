/*
 * Converts host names between Unicode and ASCII, one label at a time. Towards ASCII, a host is
 * split at its separators, and each label goes from UTF-16 to code points, through Nameprep, and
 * out either as plain ASCII or as Punycode behind an ACE prefix. On the way back an ACE label is
 * decoded and encoded again, and the host fails unless that gives the same label. Results are
 * appended as they are made, so after a failure the output may already hold earlier labels.
 */
#include "url/hosts/idna.h"

#include <new>

#include "core/status.h"
#include "core/text/utf8_codec.h"
#include "url/hosts/stringprep_tables.h"

namespace velka {

namespace {

using stringprep::CodeRange;

// Labels this long or longer are refused.
constexpr std::size_t kLabelCapacity = 256;
// Both prefixes must stay in lower case: StartsWithNoCase folds the text it tests but not the
// prefix.
constexpr char kAcePrefix[] = "xn--";
constexpr char kNewsAcePrefix[] = "iesg--";

// Binary search with low inclusive and high exclusive. The ranges must be in ascending order
// without overlap; both ends of a range belong to it.
bool InRanges(const CodeRange* ranges, std::size_t count, char32_t c) {
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        std::size_t middle = (low + high) / 2;
        if (c < ranges[middle].first) {
            high = middle;
        } else if (c > ranges[middle].last) {
            low = middle + 1;
        } else {
            return true;
        }
    }
    return false;
}

// The same search over rows keyed by one code, which must ascend. The result points into the
// caller's table; null means that the character has no row.
template <typename Row>
const Row* FindRow(const Row* rows, std::size_t count, char32_t c) {
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        std::size_t middle = (low + high) / 2;
        if (c < rows[middle].code) {
            high = middle;
        } else if (c > rows[middle].code) {
            low = middle + 1;
        } else {
            return &rows[middle];
        }
    }
    return nullptr;
}

// The characters that host names may not hold (the STD3 ASCII rules).
bool BreaksAsciiRules(char32_t c) {
    return c == 0x2F || c == 0x5C || c == 0x5E || c == 0x7F || (c >= 0x21 && c <= 0x2C) ||
           (c >= 0x3B && c <= 0x40) || (c >= 0x7B && c <= 0x7D);
}

bool StartsWithNoCase(const char* text, std::size_t length, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= length) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        if (c != prefix[i]) return false;
    }
    return true;
}

bool EqualsNoCase(const char* text, std::size_t length, const std::string& other) {
    if (other.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        char a = text[i];
        char b = other[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + ('a' - 'A'));
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + ('a' - 'A'));
        if (a != b) return false;
    }
    return true;
}

bool IsAscii(const std::u32string& text) {
    for (char32_t c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// The code points of a UTF-16 text; a lone surrogate fails.
int ToCodePoints(const char16_t* text, std::size_t length, std::u32string& out) {
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        // A high surrogate and the low one after it make one code point, and ++i steps over the
        // second unit: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate
        // at the end of the text falls through to the failure.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return kStatusFailed;
        }
        out += c;
    }
    return kStatusOk;
}

// The reverse of ToCodePoints: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and
// whose low ten bits 0x200 give DE00.
void AppendUtf16(const std::u32string& points, std::u16string& out) {
    for (char32_t c : points) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
}

bool IsLabelSeparator(char16_t c, bool news) {
    return c == 0x2E || c == 0x3002 || c == 0xFF0E || c == 0xFF61 || (news && (c == u'@' || c == 0xFF20));
}

}  // namespace

// Builds the result in a second string and swaps it in after the last check, so label keeps its
// old value on failure.
int Nameprep(std::u32string& label, bool case_folding, bool ascii_rules) {
    try {
        std::u32string mapped;
        for (char32_t c : label) {
            if (InRanges(stringprep::kMappedToNothing, stringprep::kMappedToNothingCount, c)) continue;
            if (case_folding) {
                if (auto* row = FindRow(stringprep::kCaseFoldingSingle, stringprep::kCaseFoldingSingleCount, c)) {
                    mapped += static_cast<char32_t>(row->folded);
                    continue;
                }
                if (auto* row =
                        FindRow(stringprep::kCaseFoldingMultiple, stringprep::kCaseFoldingMultipleCount, c)) {
                    for (std::uint32_t folded : row->folded) {
                        // A zero entry stands for no character; skipping it keeps NULs out of a
                        // folding shorter than its row.
                        if (folded) mapped += static_cast<char32_t>(folded);
                    }
                    continue;
                }
            }
            mapped += c;
        }
        // Measured after mapping, since dropped characters shorten a label and multiple foldings
        // lengthen it: 255 code points pass, 256 fail.
        if (mapped.size() >= kLabelCapacity) return kStatusFailed;
        bool right_to_left = false;
        bool left_to_right = false;
        for (char32_t c : mapped) {
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kStatusFailed;
            if (InRanges(stringprep::kProhibited, stringprep::kProhibitedCount, c)) return kStatusFailed;
            if (InRanges(stringprep::kUnassigned, stringprep::kUnassignedCount, c)) return kStatusFailed;
            if (ascii_rules && BreaksAsciiRules(c)) return kStatusFailed;
            right_to_left |= InRanges(stringprep::kBidiRandAL, stringprep::kBidiRandALCount, c);
            left_to_right |= InRanges(stringprep::kBidiL, stringprep::kBidiLCount, c);
        }
        if (right_to_left) {
            if (left_to_right) return kStatusFailed;
            // right_to_left can only be set by a character of mapped, so front() and back() have
            // something to read. Such a label must begin and end with a right-to-left character;
            // neutral ones may stand only between.
            if (!InRanges(stringprep::kBidiRandAL, stringprep::kBidiRandALCount, mapped.front()) ||
                !InRanges(stringprep::kBidiRandAL, stringprep::kBidiRandALCount, mapped.back())) {
                return kStatusFailed;
            }
        }
        label.swap(mapped);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int ToAsciiLabel(const char16_t* label, std::size_t length, bool news_form, bool ascii_rules, std::string& out) {
    if (length >= kLabelCapacity) return kStatusFailed;
    try {
        std::u32string points;
        VELKA_RETURN_IF_FAILED(ToCodePoints(label, length, points));
        VELKA_RETURN_IF_FAILED(Nameprep(points, !news_form, ascii_rules));
        // Plain ASCII (an ACE label included) stays as it is.
        if (IsAscii(points)) {
            for (char32_t c : points) out += static_cast<char>(c);
            return kStatusOk;
        }
        out += news_form ? kNewsAcePrefix : kAcePrefix;
        // PunycodeEncode copies ASCII characters as they are, so a capital still left would show
        // in the ACE label. News form skips this step to keep its case.
        if (!news_form) {
            for (char32_t& c : points) {
                if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
            }
        }
        return PunycodeEncode(points, out);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int HostToAscii(const char16_t* host, std::size_t length, bool news, std::string& out) {
    // news only permits the form; an @ in the host turns it on. Without one, labels split at dots
    // and are folded as usual, though the ASCII rules stay off whenever news is set.
    bool news_form = false;
    if (news) {
        for (std::size_t i = 0; i < length; ++i) news_form |= host[i] == u'@' || host[i] == 0xFF20;
    }
    try {
        std::size_t start = 0;
        // One round more than there are characters: i == length closes the last label. An empty
        // label adds nothing but its separator is kept, so a..b and a trailing dot survive.
        for (std::size_t i = 0; i <= length; ++i) {
            if (i < length && !IsLabelSeparator(host[i], news_form)) continue;
            VELKA_RETURN_IF_FAILED(ToAsciiLabel(host + start, i - start, news_form, !news, out));
            if (i < length) out += host[i] == u'@' || host[i] == 0xFF20 ? '@' : '.';
            start = i + 1;
        }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int ToUnicodeLabel(const char* label, std::size_t length, bool allow_news, bool& used_news, std::u16string& out) {
    used_news = false;
    try {
        std::size_t prefix = 0;
        bool lower = true;
        if (StartsWithNoCase(label, length, kAcePrefix)) {
            prefix = sizeof kAcePrefix - 1;
        } else if (allow_news && StartsWithNoCase(label, length, kNewsAcePrefix)) {
            prefix = sizeof kNewsAcePrefix - 1;
            lower = false;
            used_news = true;
        }
        if (!prefix) {
            // The cast prevents sign extension of bytes from 0x80 up: 0xE9 becomes U+00E9, not
            // U+FFE9.
            for (std::size_t i = 0; i < length; ++i) out += static_cast<unsigned char>(label[i]);
            return kStatusOk;
        }
        if (length >= kLabelCapacity) return kStatusFailed;
        std::u32string points;
        VELKA_RETURN_IF_FAILED(PunycodeDecode(label + prefix, length - prefix, lower, points));
        AppendUtf16(points, out);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int HostToUnicode(const char* host, std::size_t length, bool& news, std::u16string& out) {
    // news is both input and output, so the permission is saved before the flag is cleared for the
    // answer.
    bool allow_news = news;
    news = false;
    try {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= length; ++i) {
            if (i < length && host[i] != '.' && host[i] != '@') continue;
            const char* label = host + start;
            std::size_t label_length = i - start;
            bool ace = StartsWithNoCase(label, label_length, kAcePrefix) ||
                       (allow_news && StartsWithNoCase(label, label_length, kNewsAcePrefix));
            if (ace) {
                std::u16string decoded;
                bool used_news = false;
                VELKA_RETURN_IF_FAILED(ToUnicodeLabel(label, label_length, allow_news, used_news, decoded));
                std::string again;
                // Encodes in the form the label was decoded from. A label spelled otherwise than
                // ToAsciiLabel would spell it is refused: xn--abc- decodes to abc, which encodes
                // as plain abc, so the comparison fails.
                VELKA_RETURN_IF_FAILED(ToAsciiLabel(decoded.data(), decoded.size(), used_news, !used_news, again));
                if (!EqualsNoCase(label, label_length, again)) {
                    return kStatusFailed;
                }
                out += decoded;
                news |= used_news;
            } else {
                // The call with a null buffer gives the number of UTF-16 units to make room for;
                // the second call fills them.
                std::u16string units(static_cast<std::size_t>(
                                         DecodeUtf8(label, static_cast<int>(label_length), nullptr)),
                                     u'\0');
                DecodeUtf8(label, static_cast<int>(label_length), units.data());
                out += units;
            }
            if (i < length) out += static_cast<char16_t>(host[i]);
            start = i + 1;
        }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

}  // namespace velka
