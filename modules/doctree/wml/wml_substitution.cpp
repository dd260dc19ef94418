/*
 * Copies a text and replaces its WML variable references, $name, $(name) and $(name:conversion),
 * by the variables' values, with $$ standing for one dollar. SubstituteVariables scans the source
 * once and lets WriteConverted put each value, escaped, unescaped or as it is, straight into the
 * destination. The result is cut to the capacity and terminated. A dollar at the very end of a
 * piece is remembered in flags_, so the next call can finish the reference.
 */
#include <algorithm>

#include "core/text/ascii.h"
#include "doctree/text/character_classes.h"
#include "doctree/wml/wml_context.h"

namespace velka {

namespace {

enum class Conversion { kNone, kEscape, kUnescape };

bool IsNameCharacter(char16_t c) { return IsAsciiAlphanumeric(c) || c == '_'; }

// True when the word, letters folded, is a non-empty beginning of the
// upper-case text.
bool BeginsWord(const char16_t* word, int length, const char* text) {
    if (length == 0) return false;
    // The word "esc" begins "ESCAPE" and is accepted. A word longer than the text, such as
    // "unescape" against "UNESC", reaches the terminator and is refused.
    for (int i = 0; i < length; ++i)
        if (!text[i] || UpperAscii(word[i]) != static_cast<unsigned char>(text[i])) return false;
    return true;
}

// Writes a value, converted, into at most room characters; answers the
// number written.
int WriteConverted(const char16_t* value, Conversion conversion, char16_t* out, int room) {
    static const char kHex[] = "0123456789ABCDEF";
    int written = 0;
    for (int i = 0; value[i]; ++i) {
        const char16_t c = value[i];
        if (conversion == Conversion::kEscape && !(IsAsciiAlphanumeric(c) || c == '-' || c == '.' || c == '_')) {
            // An escape is written whole or not at all, so a full buffer never ends in half of
            // one. A space, 0x20, becomes "%20".
            if (written + 3 > room) break;
            out[written++] = '%';
            out[written++] = kHex[(c >> 4) & 0xF];
            out[written++] = kHex[c & 0xF];
            continue;
        }
        if (written + 1 > room) break;
        // "%41" gives 4 << 4 | 1 = 0x41, the letter A. A percent sign with fewer than two
        // characters after it is copied as it stands.
        if (conversion == Conversion::kUnescape && c == '%' && value[i + 1] && value[i + 2]) {
            out[written++] = static_cast<char16_t>(std::max(AsciiHexValue(value[i + 1]), 0) << 4 |
                                                   std::max(AsciiHexValue(value[i + 2]), 0));
            i += 2;
            continue;
        }
        out[written++] = c;
    }
    return written;
}

}  // namespace

int WmlContext::SubstituteVariables(const char16_t* source, int length, char16_t* destination, int capacity,
                                    bool escape_by_default) {
    if (!destination || capacity <= 0) return 0;
    // One unit is kept back for the terminator.
    const int limit = capacity - 1;
    bool after_dollar = flags_ & kDollarPendingFlag;
    flags_ &= ~kDollarPendingFlag;
    int written = 0;
    int pos = 0;
    if (!source) length = 0;
    while (written < limit && (pos < length || after_dollar)) {
        if (!after_dollar) {
            const char16_t c = source[pos++];
            if (c != '$') {
                destination[written++] = c;
                continue;
            }
            after_dollar = true;
        }
        // The dollar is not written but kept for the next call. An empty source keeps a dollar
        // that was already pending in the same way.
        if (pos >= length) {
            flags_ |= kDollarPendingFlag;
            break;
        }
        after_dollar = false;
        const char16_t next = source[pos];
        if (next == '$') {
            destination[written++] = '$';
            ++pos;
            continue;
        }
        Conversion conversion = escape_by_default ? Conversion::kEscape : Conversion::kNone;
        int name_start = pos;
        int name_end = pos;
        if (next == '(') {
            name_start = name_end = ++pos;
            if (pos < length && IsAsciiLetter(source[pos])) {
                while (pos < length && IsNameCharacter(source[pos])) ++pos;
                name_end = pos;
            }
            if (pos < length && source[pos] == ':') {
                const int word_start = ++pos;
                while (pos < length && IsAsciiLetter(source[pos])) ++pos;
                const int word_length = pos - word_start;
                if (word_length > 0) {
                    // A conversion word overrides the caller's default, and an unrecognised one
                    // means no conversion. With no word after the colon the default stays.
                    conversion = BeginsWord(source + word_start, word_length, "ESCAPE")  ? Conversion::kEscape
                                 : BeginsWord(source + word_start, word_length, "UNESC") ? Conversion::kUnescape
                                                                                           : Conversion::kNone;
                }
            }
            // The closing bracket is optional: "$(a b)" gives the value of a, and then " b)" is
            // copied as plain text.
            if (pos < length && source[pos] == ')') ++pos;
        } else if (IsAsciiLetter(next)) {
            while (pos < length && IsNameCharacter(source[pos])) ++pos;
            name_end = pos;
        } else {
            // The dollar is dropped and pos stays put, so the next round copies the character:
            // "$5" becomes "5".
            continue;
        }
        if (name_end == name_start) continue;
        // An unknown variable adds nothing to the output.
        if (const char16_t* value = FindVariable(source + name_start, name_end - name_start))
            written += WriteConverted(value, conversion, destination + written, limit - written);
    }
    destination[written] = 0;
    return written;
}

}  // namespace velka
