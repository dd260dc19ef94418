/*
 * Compares texts with keywords or other texts, mixing 8-bit and 16-bit characters. The public
 * functions pick a limit and a fold for each side, and MatchFolded does the walk, stopping at the
 * first difference. The keyword forms fold the text side only, so a keyword must already be in the
 * target case: "Div" passed to UniMatchesKeyword fails even for the text "Div", which becomes
 * "DIV".
 */
#include "core/text/keyword_match.h"

#include <type_traits>

#include "core/text/ascii.h"
#include "core/text/system_casing.h"

namespace velka {

namespace {

template <typename Char>
char16_t UnitOf(Char c) {
    // Going through the unsigned type stops sign extension: where char is signed, byte 0xE9
    // becomes unit 0x00E9, not 0xFFE9.
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

char16_t Same(char16_t unit) {
    return unit;
}

// Compares at most n characters (n < 0: all), the text side mapped by fold
// and the keyword side by keyword_fold; both must end together to match
// before n.
template <typename Text, typename Keyword, typename Fold, typename KeywordFold>
bool MatchFolded(const Text* text, const Keyword* keyword, int n, Fold fold, KeywordFold keyword_fold) {
    static const Text kEmptyText[1] = {0};
    static const Keyword kEmptyKeyword[1] = {0};
    if (!text) text = kEmptyText;
    if (!keyword) keyword = kEmptyKeyword;
    for (int i = 0; n < 0 || i < n; ++i) {
        char16_t a = fold(UnitOf(text[i]));
        char16_t b = keyword_fold(UnitOf(keyword[i]));
        if (a != b) return false;
        // The units are equal here, so a zero means both sides ended together and nothing beyond
        // the terminators is read.
        if (!a) return true;
    }
    // Reached when n units agreed; n = 0 gets here without reading either text.
    return true;
}

}  // namespace

bool UniMatchesKeyword(const char16_t* text, const char* keyword) {
    return MatchFolded(text, keyword, -1, UpperAscii<char16_t>, Same);
}

bool UniMatchesKeywordN(const char16_t* text, const char* keyword, int n) {
    return MatchFolded(text, keyword, n, UpperAscii<char16_t>, Same);
}

bool ByteMatchesUniKeywordN(const char* text, const char16_t* keyword, int n) {
    return MatchFolded(text, keyword, n, UpperAscii<char16_t>, Same);
}

bool ByteMatchesKeywordN(const char* text, const char* keyword, int n) {
    return MatchFolded(text, keyword, n, UpperAscii<char16_t>, Same);
}

bool UniMatchesUpperUniN(const char16_t* text, const char16_t* keyword, int n) {
    return MatchFolded(text, keyword, n, UpperAscii<char16_t>, Same);
}

bool UniMatchesLowerUniN(const char16_t* text, const char16_t* keyword, int n) {
    return MatchFolded(text, keyword, n, LowerAscii<char16_t>, Same);
}

bool UniEquals(const char16_t* a, const char16_t* b) {
    return MatchFolded(a, b, -1, Same, Same);
}

bool UniEqualsByte(const char16_t* text, const char* text8) {
    return MatchFolded(text, text8, -1, Same, Same);
}

bool UniCompareEqual(const char16_t* a, const char16_t* b) {
    return MatchFolded(a, b, -1, SystemToLower, SystemToLower);
}

}  // namespace velka
