#pragma once

#include <cstddef>

namespace velka::clib {

using CompareFunction = int (*)(const void* key, const void* element);

// Binary search of a sorted array: the element comparing 0 with the key, or
// null. A positive comparison continues above the middle, a negative below.
void* bsearch(const void* key, const void* array, std::size_t count, std::size_t element_size,
              CompareFunction compare);

}  // namespace velka::clib
