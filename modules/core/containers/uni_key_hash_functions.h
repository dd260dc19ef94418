#pragma once

#include "core/containers/hash_functions.h"

namespace velka {

// Keys that are terminated UTF-16 texts, compared exactly or, without the
// case flag, by the system's case-insensitive comparison.
class UniKeyHashFunctions : public HashFunctions {
public:
    explicit UniKeyHashFunctions(bool case_sensitive) : case_sensitive_(case_sensitive) {}

    // From the length, each unit from the last to the first (upper-cased by
    // the system without the case flag): h = (h * 3 + unit) modulo 65536.
    std::uint32_t Hash(const void* key) const override;
    int Equal(const void* first, const void* second) const override;

private:
    bool case_sensitive_;
};

}  // namespace velka
