#pragma once

#include <cstdint>

namespace velka {

// The sizes a HashTable steps through. Bucket counts are the largest primes
// below the powers of two from 2^5 up; a table grows when its entry count
// reaches the grow threshold (also the node count of its storage, about 70 %
// of the buckets) and shrinks when a removal finds it at or below the shrink
// threshold (about 20 %).
inline constexpr int kHashSizeCount = 24;

struct HashTableSize {
    std::uint32_t buckets;
    std::uint32_t grow_threshold;
    std::uint32_t shrink_threshold;
};

const HashTableSize& GetHashTableSize(int size_index);

}  // namespace velka
