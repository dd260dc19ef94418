#pragma once

#include "core/containers/hash_table.h"
#include "core/containers/uni_key_hash_functions.h"

namespace velka {

// A HashTable keyed by terminated UTF-16 texts, with or without regard to
// case, that is its own hash functions. It owns neither keys nor data: the
// keys must live as long as their entries.
class UniKeyHashTable final : public UniKeyHashFunctions, public HashTable {
public:
    explicit UniKeyHashTable(bool case_sensitive)
        : UniKeyHashFunctions(case_sensitive), HashTable(static_cast<UniKeyHashFunctions*>(this)) {}
};

}  // namespace velka
