#pragma once

#include "style/vocabulary/css_keyword_list.h"
#include "style/vocabulary/css_media_feature_list.h"
#include "style/vocabulary/css_property_list.h"
#include "style/vocabulary/css_pseudo.h"
#include "style/vocabulary/css_unit.h"

// Names of CSS text to the numbers that the style system stores, and back.
// Every lookup reads exactly `length` characters of a 16-bit text and is a
// pure function of constant tables.

namespace velka {

// Property number 0..124, or -1.
int LookupCssProperty(const char16_t* name, int length);
// The property of a name read after a leading hyphen (given without it), or -1.
int LookupCssPropertyAlias(const char16_t* name, int length);
// The upper-case name of a property number, which must be 0..124.
const char* CssPropertyName(int property);

// Keyword code, or -1; letters compare without regard to case, and of two
// names that differ only in case the capitalised one (a system colour) wins.
int LookupCssKeyword(const char16_t* name, int length);
// The keyword of a name read after a leading hyphen (given without it), or -1.
int LookupCssKeywordAlias(const char16_t* name, int length);
// The name of a keyword code, or null when no keyword has the code.
const char16_t* CssKeywordName(int code);

// Pseudo-class or pseudo-element bits, or 0.
int LookupCssPseudo(const char16_t* name, int length);
// Media-feature number 0..28, or -1.
int LookupCssMediaFeature(const char16_t* name, int length);

}  // namespace velka
