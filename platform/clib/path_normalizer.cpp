/*
 * Copies a path unit by unit in one bounded pass; a null source yields an empty string.
 */
#include "platform/clib/path_normalizer.h"

namespace velka::clib {

void NormalizePath(const char16_t* source, char16_t* destination, std::size_t size) {
    if (size == 0) return;
    std::size_t i = 0;
    for (; source && source[i] && i + 1 < size; ++i) destination[i] = source[i] == u'/' ? u'\\' : source[i];
    destination[i] = 0;
}

}  // namespace velka::clib
