/*
 * Uses the pointer value itself as the key's identity.
 */
#include "core/containers/hash_functions.h"

namespace velka {

std::uint32_t PointerHashFunctions::Hash(const void* key) const {
    // With 64-bit pointers the upper half is dropped; keys that then collide are still told apart
    // by Equal.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key));
}

int PointerHashFunctions::Equal(const void* first, const void* second) const {
    return first == second;
}

PointerHashFunctions* PointerHashFunctions::Shared() {
    static PointerHashFunctions shared;
    return &shared;
}

}  // namespace velka
