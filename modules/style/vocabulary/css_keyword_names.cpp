/*
 * Translates between CSS keyword texts and their codes. One macro list fills a table in code
 * order, which serves the way from code to name, and a copy sorted at compile time serves the
 * lookup by name. A separate short list holds keywords written with a leading hyphen. All tables
 * are constants, so nothing has to be set up before the first call.
 */
#include "core/text/ascii.h"
#include "style/vocabulary/css_vocabulary.h"
#include "style/vocabulary/length_grouped_names.h"

namespace velka {
namespace {

using css_names::NameEntry;
using css_names::TextLength;

constexpr int kLongestKeyword = 20;
// Must equal the number of rows in VELKA_CSS_KEYWORDS: more rows do not compile, while fewer would
// leave empty entries at the end of the table.
constexpr std::size_t kKeywordCount = 210;

// The keywords in code order, for the name of a code.
constexpr std::array<NameEntry<char16_t>, kKeywordCount> kKeywordsByCode = {{
#define VELKA_CSS_KEYWORD_ROW(name, text, code) {text, TextLength(text), code},
    VELKA_CSS_KEYWORDS(VELKA_CSS_KEYWORD_ROW)
#undef VELKA_CSS_KEYWORD_ROW
}};

// Length decides first, so a three-letter name precedes any four-letter one. Equal names give
// false, as std::sort needs of a strict order.
constexpr bool CodeUnitOrderBefore(const NameEntry<char16_t>& a, const NameEntry<char16_t>& b) {
    if (a.length != b.length) return a.length < b.length;
    for (int i = 0; i < a.length; ++i)
        if (a.name[i] != b.name[i]) return a.name[i] < b.name[i];
    return false;
}

// The lookup table: grouped by length and in character-code order inside a
// group, so that capitalised names come before lower-case ones.
constexpr std::array<NameEntry<char16_t>, kKeywordCount> SortedKeywords() {
    auto sorted = kKeywordsByCode;
    std::sort(sorted.begin(), sorted.end(), CodeUnitOrderBefore);
    return sorted;
}

constexpr css_names::LengthGroupedNames<char16_t, kKeywordCount, kLongestKeyword> kKeywords(SortedKeywords());

// Both sides are folded because the table keeps the keywords' own capitals. The lengths are not
// compared here; both texts must have at least the given number of code units.
bool MatchesWithoutCase(const char16_t* name, const char16_t* text, int length) {
    for (int i = 0; i < length; ++i)
        if (LowerAscii(text[i]) != LowerAscii(name[i])) return false;
    return true;
}

// Keyword values read after a leading hyphen.
constexpr std::array<NameEntry<char>, 4> kKeywordAliasList = {{
    {"V-SKIN", 6, kCssKeywordVSkin},
    {"PRE-WRAP", 8, kCssKeywordPreWrap},
    {"V-PRE-WRAP", 10, kCssKeywordPreWrap},
    {"WAP-MARQUEE", 11, kCssKeywordWapMarquee},
}};

// The arguments 4 and 11 are the number of aliases and the length of the longest one; both have to
// follow a change to the list.
constexpr css_names::LengthGroupedNames<char, 4, 11> kKeywordAliases(kKeywordAliasList);

}  // namespace

int LookupCssKeyword(const char16_t* name, int length) {
    return kKeywords.Find(name, length, -1, MatchesWithoutCase);
}

// The name is passed without its hyphen, since the stored aliases have none: PRE-WRAP and
// V-PRE-WRAP both give kCssKeywordPreWrap.
int LookupCssKeywordAlias(const char16_t* name, int length) {
    return kKeywordAliases.Find(name, length, -1, css_names::MatchesUpperName);
}

// Scans the list from the start and returns the text with its original capitals, or null when no
// code matches.
const char16_t* CssKeywordName(int code) {
    for (const auto& entry : kKeywordsByCode)
        if (static_cast<std::int16_t>(entry.value) == static_cast<std::int16_t>(code)) return entry.name;
    return nullptr;
}

}  // namespace velka
