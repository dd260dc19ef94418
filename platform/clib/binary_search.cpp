/*
 * Finds one element of a sorted array by halving the range between two inclusive signed bounds
 * until a comparison gives 0 or the bounds cross.
 */
#include "platform/clib/binary_search.h"

namespace velka::clib {

void* bsearch(const void* key, const void* array, std::size_t count, std::size_t element_size,
              CompareFunction compare) {
    // Signed bounds: an empty array must not make "count - 1" wrap around.
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = static_cast<std::ptrdiff_t>(count) - 1;
    const char* base = static_cast<const char*>(array);
    while (high >= low) {
        // With five elements the first probe is index 2, and a positive result leaves 3 to 4.
        std::ptrdiff_t middle = low + (high - low) / 2;
        const char* element = base + static_cast<std::size_t>(middle) * element_size;
        int result = compare(key, element);
        if (result == 0) return const_cast<char*>(element);
        if (result > 0) low = middle + 1;
        else high = middle - 1;
    }
    return nullptr;
}

}  // namespace velka::clib
