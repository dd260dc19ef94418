#pragma once

#include <cstdint>

namespace velka {

// Hashing and equality of the keys of a HashTable. Keys are untyped and
// pointer-sized; what they point to (if anything) is the functions' business.
class HashFunctions {
public:
    virtual ~HashFunctions() = default;
    virtual std::uint32_t Hash(const void* key) const = 0;
    // Nonzero when the two keys are equal.
    virtual int Equal(const void* first, const void* second) const = 0;
};

// Keys compared as pointers: the hash of a key is the key itself.
class PointerHashFunctions final : public HashFunctions {
public:
    std::uint32_t Hash(const void* key) const override;
    int Equal(const void* first, const void* second) const override;

    // The instance shared by every table made without functions of its own.
    static PointerHashFunctions* Shared();
};

}  // namespace velka
