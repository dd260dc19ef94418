/*
 * Hashes and compares terminated UTF-16 keys for a hash table. Both methods follow the same case
 * flag, because keys that compare equal must also hash alike to be found.
 */
#include "core/containers/uni_key_hash_functions.h"

#include "core/text/keyword_match.h"
#include "core/text/system_casing.h"

namespace velka {

std::uint32_t UniKeyHashFunctions::Hash(const void* key) const {
    const auto* text = static_cast<const char16_t*>(key);
    std::uint32_t length = 0;
    while (text[length]) ++length;
    std::uint32_t hash = length;
    // With case kept, "ab" starts at 2, then gives 2 * 3 + 98 = 104 and 104 * 3 + 97 = 409.
    for (std::uint32_t i = length; i-- > 0;) {
        char16_t unit = case_sensitive_ ? text[i] : SystemToUpper(text[i]);
        hash = (hash * 3 + unit) & 0xFFFF;
    }
    return hash;
}

int UniKeyHashFunctions::Equal(const void* first, const void* second) const {
    const auto* a = static_cast<const char16_t*>(first);
    const auto* b = static_cast<const char16_t*>(second);
    return case_sensitive_ ? UniEquals(a, b) : UniCompareEqual(a, b);
}

}  // namespace velka
