/*
 * Bounded look-ahead for the markup scanners: both functions read between p and end and move no
 * cursor, so the caller decides what is consumed.
 */
#include "doctree/tokenizer/markup_scanning.h"

#include "core/text/ascii.h"

namespace velka {

bool FindCommentEnd(const char16_t* p, const char16_t* end, const char16_t*& dashes, const char16_t*& close) {
    for (; p + 1 < end; ++p) {
        if (p[0] != '-' || p[1] != '-') continue;
        // In "--->" the first pair is passed over, so dashes answers the last two before ">".
        if (p + 2 < end && p[2] == '-') continue;
        const char16_t* q = p + 2;
        while (q < end && (IsTagBlank(*q) || *q == '!')) ++q;
        if (q == end) return false;
        if (*q == '>') {
            dashes = p;
            close = q;
            return true;
        }
    }
    return false;
}

bool StartsWithFolded(const char16_t* p, const char16_t* end, const char* keyword) {
    const std::u16string_view text(p, p < end ? static_cast<std::size_t>(end - p) : 0);
    return StartsWithIgnoringAsciiCase(text, keyword);
}

}  // namespace velka
