// Case mapping by code unit through the core's casing, which uses the
// character-table store's "uni_lower" and "uni_upper" tables when they are
// there and the host's casing otherwise. Script strings may hold U+0000, so
// the text is mapped by count, not up to a terminator.

#include "ecmascript/values/case_mapping.h"

#include "core/text/uni_case.h"

namespace velka {

void ToLowerCaseInPlace(char16_t* chars, size_t count) {
    for (size_t i = 0; i < count; ++i) chars[i] = UniCharToLower(chars[i]);
}

void ToUpperCaseInPlace(char16_t* chars, size_t count) {
    for (size_t i = 0; i < count; ++i) chars[i] = UniCharToUpper(chars[i]);
}

}  // namespace velka
