/*
 * Finds the bits of a pseudo-class or pseudo-element and the number of a media feature, each in a
 * constant table indexed by name length at compile time.
 */
#include "style/vocabulary/css_vocabulary.h"
#include "style/vocabulary/length_grouped_names.h"

namespace velka {
namespace {

using css_names::NameEntry;
using css_names::TextLength;

constexpr std::array<NameEntry<char>, 14> kPseudoList = {{
#define VELKA_CSS_PSEUDO_ROW(name, text, bits) {text, TextLength(text), bits},
    VELKA_CSS_PSEUDOS(VELKA_CSS_PSEUDO_ROW)
#undef VELKA_CSS_PSEUDO_ROW
}};

constexpr css_names::LengthGroupedNames<char, 14, 12> kPseudos(kPseudoList);

constexpr std::array<NameEntry<char>, kCssMediaFeatureCount> kMediaFeatureList = {{
#define VELKA_CSS_MEDIA_FEATURE_ROW(name, text) {text, TextLength(text), kCssMediaFeature##name},
    VELKA_CSS_MEDIA_FEATURES(VELKA_CSS_MEDIA_FEATURE_ROW)
#undef VELKA_CSS_MEDIA_FEATURE_ROW
}};

constexpr css_names::LengthGroupedNames<char, kCssMediaFeatureCount, 23> kMediaFeatures(kMediaFeatureList);

}  // namespace

// A miss gives 0 because results are bits. FIRST gives 0x801, which contains LINK's 0x1, so the
// page marker must be tested to tell them apart.
int LookupCssPseudo(const char16_t* name, int length) {
    return kPseudos.Find(name, length, 0, css_names::MatchesUpperName);
}

// A miss gives -1 here, since 0 is a valid feature number.
int LookupCssMediaFeature(const char16_t* name, int length) {
    return kMediaFeatures.Find(name, length, -1, css_names::MatchesUpperName);
}

}  // namespace velka
