/*
 * Turns one name and value into child elements of a header list, in a plain, quoted or
 * percent-encoded form chosen by the bytes, the length and the charset. AddWideParameter converts
 * 16-bit text to bytes and passes them to AddEncodedParameter, which classifies the bytes, picks
 * the form and cuts long values into numbered sections. The sections go in ascending order through
 * the inherited AddParameter, so the list writes them in that order.
 */
#include "netbase/headers/extended_parameter_list.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/status.h"
#include "core/text/number_text.h"

namespace velka {

namespace {

// Values up to this length stay in one section; longer ones are cut into
// sections of about kSectionLength characters.
constexpr int kSingleSectionLimit = 60;
constexpr int kSectionLength = 40;
// Names and charsets leave room for a section suffix in the formatted name.
constexpr int kNameLimit = 2028;

// 0: may stand in a token; 1: needs a quoted string; 2: needs encoding.
int ClassifyParameterChar(unsigned char c) {
    // The range test has to come first: strchr also matches the terminator of its string, so a
    // zero byte would otherwise count as quotable.
    if (c < 32 || c >= 128) return 2;
    return std::strchr(" \"%'()*,/:;<=>?@[\\]", c) ? 1 : 0;
}

bool IsPlainCharset(const char* charset) {
    return strcasecmp(charset, "US-ASCII") == 0 || strcasecmp(charset, "UTF-8") == 0;
}

void CheckNameLength(const char* text) {
    if (std::strlen(text) > kNameLimit) ThrowStatus(kStatusOutOfRange);
}

}  // namespace

void ExtendedParameterList::AddWideParameter(const char* name, const char16_t* value, const char* charset) {
    // The same charset is used for encoding and for the label in the parameter, so the two agree
    // after utf-16 is replaced.
    const char* used = !charset || !*charset || strcasecmp(charset, "utf-16") == 0 ? "utf-8" : charset;
    ByteString encoded;
    (void)encoded.SetEncoded(used, value);
    AddEncodedParameter(name, encoded.Text() ? encoded.Text() : "", encoded.Length(), used);
}

void ExtendedParameterList::AddEncodedParameter(const char* name, const char* value, int n, const char* charset) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(value);
    int first = 0;
    while (first < n && ClassifyParameterChar(bytes[first]) == 0) ++first;
    const bool plain_charset = IsPlainCharset(charset);
    ByteString text;
    if (first == n && plain_charset && n <= kSingleSectionLimit) {
        text.SetTextOrThrow(value, n);
        AddParameter(name, text.Text(), false);
        return;
    }
    CheckNameLength(name);
    // The suffix needs at most 13 bytes (two asterisks, ten digits, the terminator), so a name
    // within the limit is not truncated.
    char section_name[kNameLimit + 20];
    // A value of token characters only has first == n and is not quotable; when longer than 60 it
    // goes on to the encoded form.
    bool quotable = plain_charset && first < n && ClassifyParameterChar(bytes[first]) == 1;
    for (int i = first; quotable && i < n; ++i) quotable = ClassifyParameterChar(bytes[i]) != 2;
    if (quotable) {
        if (n <= kSingleSectionLimit) {
            text.SetTextOrThrow(value, n);
            AddParameter(name, text.Text(), true);
            return;
        }
        int section = 0;
        for (int at = 0; at < n; ++section) {
            // A remainder under 60 stays whole, so no tiny last section arises: 100 bytes give 40,
            // 40 and 20; 61 give 40 and 21.
            const int take = n - at >= kSingleSectionLimit ? kSectionLength : n - at;
            std::snprintf(section_name, sizeof section_name, "%s*%d", name, section);
            text.SetTextOrThrow(value + at, take);
            AddParameter(section_name, text.Text(), true);
            at += take;
        }
        return;
    }
    CheckNameLength(charset);
    if (n == 0) return;
    // Encoded sections: the charset and two apostrophes open the first;
    // each section takes bytes while it holds fewer than kSectionLength
    // characters.
    int at = 0;
    for (int section = 0; at < n; ++section) {
        text.SetTextOrThrow(section == 0 ? charset : "");
        if (section == 0) text.AppendTextOrThrow("''");
        // The length is tested before each byte, so an escape begun at 39 characters ends the
        // section at 42.
        while (at < n && text.Length() < kSectionLength) {
            const unsigned char c = bytes[at++];
            if (ClassifyParameterChar(c) == 0) {
                text.AppendTextOrThrow(reinterpret_cast<const char*>(&c), 1);
            } else {
                const char escape[3] = {'%', HexDigitHigh(c), HexDigitLow(c)};
                text.AppendTextOrThrow(escape, 3);
            }
        }
        // When section 0 takes everything the number is left out: "a b" in iso-8859-1 becomes
        // name*=iso-8859-1''a%20b.
        if (section == 0 && at == n) std::snprintf(section_name, sizeof section_name, "%s*", name);
        else std::snprintf(section_name, sizeof section_name, "%s*%d*", name, section);
        AddParameter(section_name, text.Text(), false);
    }
}

}  // namespace velka
