/*
 * Builds the table of sizes at compile time from the bucket counts, so that the thresholds follow
 * one formula and the assertions below can check samples of them during the build.
 */
#include "core/containers/hash_table_sizes.h"

#include <array>

namespace velka {

namespace {

constexpr std::uint32_t kBucketCounts[kHashSizeCount] = {
    31,       61,       127,      251,      509,       1021,      2039,      4093,
    8191,     16381,    32749,    65521,    131071,    262139,    524287,    1048573,
    2097143,  4194301,  8388593,  16777213, 33554393,  67108859,  134217689, 268435399,
};

constexpr std::array<HashTableSize, kHashSizeCount> MakeSizes() {
    std::array<HashTableSize, kHashSizeCount> sizes{};
    for (int i = 0; i < kHashSizeCount; ++i) {
        std::uint64_t buckets = kBucketCounts[i];
        // The grow threshold is rounded down and the shrink threshold up: 61 buckets give 427 / 10
        // = 42 and 65 / 5 = 13.
        sizes[i] = {kBucketCounts[i], static_cast<std::uint32_t>(buckets * 7 / 10),
                    static_cast<std::uint32_t>((buckets + 4) / 5)};
    }
    // Two rows of the established table deviate from the formula: the
    // smallest size never shrinks, and size 12 grows earlier (81749 entries).
    sizes[0].shrink_threshold = 0;
    sizes[12].grow_threshold = 81749;
    return sizes;
}

constexpr std::array<HashTableSize, kHashSizeCount> kSizes = MakeSizes();

static_assert(kSizes[0].grow_threshold == 21 && kSizes[2].grow_threshold == 88);
static_assert(kSizes[1].shrink_threshold == 13 && kSizes[3].shrink_threshold == 51);
static_assert(kSizes[23].grow_threshold == 187904779);

}  // namespace

const HashTableSize& GetHashTableSize(int size_index) {
    // The index is not checked and must be from 0 to 23; HashTable's Add and Remove stop at both
    // ends before they step.
    return kSizes[size_index];
}

}  // namespace velka
