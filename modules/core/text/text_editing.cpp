#include "core/text/text_editing.h"

#include <functional>

namespace velka {

char16_t* ReplaceChar(char16_t* text, char16_t old_unit, char16_t new_unit) {
    if (!text) return text;
    for (char16_t* p = text; *p; ++p) {
        if (*p == old_unit) *p = new_unit;
    }
    return text;
}

bool RangesOverlap(const char16_t* a, int length_a, const char16_t* b, int length_b) {
    if (!a || !b) return false;
    if (length_a <= 0 && length_b <= 0) return a == b;
    if (length_a <= 0 || length_b <= 0) return false;
    // std::less gives a total order even for pointers into different blocks.
    std::less<const char16_t*> before;
    return before(a, b + length_b) && before(b, a + length_a);
}

}  // namespace velka
