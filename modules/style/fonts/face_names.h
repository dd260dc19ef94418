#pragma once

#include "core/text/keyword_match.h"

namespace velka {

// Face names are compared without regard to case; null matches nothing.
inline bool SameFaceName(const char16_t* a, const char16_t* b) {
    return a && b && UniCompareEqual(a, b);
}

}  // namespace velka
