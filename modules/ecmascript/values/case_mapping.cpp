// Case mapping by code unit through the C library's wide-character mapping.
// The character-table store's "uni_lower" and "uni_upper" tables take its
// place once the encodings module provides them.

#include "ecmascript/values/case_mapping.h"

#include <cwctype>

namespace velka {

void ToLowerCaseInPlace(char16_t* chars, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        chars[i] = static_cast<char16_t>(std::towlower(static_cast<wint_t>(chars[i])));
    }
}

void ToUpperCaseInPlace(char16_t* chars, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        chars[i] = static_cast<char16_t>(std::towupper(static_cast<wint_t>(chars[i])));
    }
}

}  // namespace velka
