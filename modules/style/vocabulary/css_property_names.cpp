/*
 * Translates CSS property names to property numbers and back. Two constant tables, one for plain
 * names and one for names read after a hyphen, are indexed by name length at compile time, and a
 * lookup compares only the rows of the input's length. The way back indexes the plain list
 * directly by number.
 */
#include "style/vocabulary/css_vocabulary.h"
#include "style/vocabulary/length_grouped_names.h"

namespace velka {
namespace {

using css_names::NameEntry;
using css_names::TextLength;

constexpr int kLongestPropertyName = 26;

// A row's position serves as the property number in CssPropertyName, so the rows must follow the
// numbering as well as be grouped by length.
constexpr std::array<NameEntry<char>, kCssPropertyCount> kPropertyList = {{
#define VELKA_CSS_PROPERTY_ROW(name, text) {text, TextLength(text), kCssProperty##name},
    VELKA_CSS_PROPERTIES(VELKA_CSS_PROPERTY_ROW)
#undef VELKA_CSS_PROPERTY_ROW
}};

constexpr css_names::LengthGroupedNames<char, kCssPropertyCount, kLongestPropertyName> kProperties(kPropertyList);

// Property names read after a leading hyphen: vendor spellings and the
// properties of our own that pages write with a hyphen. Rows of one length
// are tried in this order.
constexpr std::array<NameEntry<char>, 13> kPropertyAliasList = {{
    {"V-LINK", 6, kCssPropertySetLinkSource},
    {"REPLACE", 7, kCssPropertyReplace},
    {"V-REPLACE", 9, kCssPropertyReplace},
    {"V-LINK-SOURCE", 13, kCssPropertyUseLinkSource},
    {"WAP-ACCESSKEY", 13, kCssPropertyWapAccesskey},
    {"SET-LINK-SOURCE", 15, kCssPropertySetLinkSource},
    {"USE-LINK-SOURCE", 15, kCssPropertyUseLinkSource},
    {"WAP-MARQUEE-DIR", 15, kCssPropertyWapMarqueeDir},
    {"WAP-MARQUEE-LOOP", 16, kCssPropertyWapMarqueeLoop},
    {"WAP-INPUT-FORMAT", 16, kCssPropertyWapInputFormat},
    {"WAP-MARQUEE-STYLE", 17, kCssPropertyWapMarqueeStyle},
    {"WAP-MARQUEE-SPEED", 17, kCssPropertyWapMarqueeSpeed},
    {"WAP-INPUT-REQUIRED", 18, kCssPropertyWapInputRequired},
}};

// The rows of length 15 are 5 to 7, so "wap-marquee-dir" is compared with three names and matches
// the last.
constexpr css_names::LengthGroupedNames<char, 13, 18> kPropertyAliases(kPropertyAliasList);

}  // namespace

int LookupCssProperty(const char16_t* name, int length) {
    return kProperties.Find(name, length, -1, css_names::MatchesUpperName);
}

int LookupCssPropertyAlias(const char16_t* name, int length) {
    return kPropertyAliases.Find(name, length, -1, css_names::MatchesUpperName);
}

// The number is not range-checked, so the -1 of a failed lookup must not be passed in.
const char* CssPropertyName(int property) {
    return kPropertyList[property].name;
}

}  // namespace velka
