/*
 * Checks the hash functions and the table that maps UTF-16 keys to untyped data pointers, both
 * with and without regard to case. The first test pins exact hash values. The others work through
 * Add, GetData and Remove, whose status results tell a found key from a missing or duplicate one.
 * The constructor flag selects exact matching when true and caseless matching when false.
 */
#include "core/containers/uni_key_hash_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/status.h"

namespace velka {
namespace {

TEST(UniKeyHashTable, HashesFromTheLengthAndTheUnitsBackwards) {
    for (bool case_sensitive : {false, true}) {
        UniKeyHashFunctions functions(case_sensitive);
        EXPECT_EQ(functions.Hash(u"AB"), 281u);  // (2 * 3 + 0x42) * 3 + 0x41
        EXPECT_EQ(functions.Hash(u""), 0u);
    }
    // Caseless hashing folds first, so "ab" gives the 281 of "AB". Case-sensitive hashing keeps
    // the units: (2 * 3 + 0x62) * 3 + 0x61 = 409.
    EXPECT_EQ(UniKeyHashFunctions(false).Hash(u"ab"), 281u);
    EXPECT_NE(UniKeyHashFunctions(true).Hash(u"ab"), 281u);
    // The hash stays below 65536 however long the key.
    std::u16string long_key(5000, u'\xffff');
    EXPECT_LT(UniKeyHashFunctions(true).Hash(long_key.c_str()), 65536u);
}

TEST(UniKeyHashTable, FindsKeysWithOrWithoutRegardToCase) {
    int datum = 1;
    UniKeyHashTable no_case(false);
    ASSERT_EQ(no_case.Add(u"Content-Type", &datum), kStatusOk);
    // A key differing only in case counts as a duplicate here and is refused; the exact table
    // below accepts both spellings as two entries.
    EXPECT_EQ(no_case.Add(u"CONTENT-TYPE", &datum), kStatusFailed);
    void* found = nullptr;
    ASSERT_EQ(no_case.GetData(u"content-type", found), kStatusOk);
    EXPECT_EQ(found, &datum);
    // \u00e9 and \u00c9 differ only in case beyond ASCII.
    ASSERT_EQ(no_case.Add(u"caf\u00e9", &datum), kStatusOk);
    EXPECT_EQ(no_case.GetData(u"CAF\u00c9", found), kStatusOk);

    UniKeyHashTable exact(true);
    ASSERT_EQ(exact.Add(u"Content-Type", &datum), kStatusOk);
    EXPECT_EQ(exact.GetData(u"content-type", found), kStatusFailed);
    EXPECT_EQ(exact.Add(u"content-type", &datum), kStatusOk);
    EXPECT_EQ(exact.Count(), 2u);
}

TEST(UniKeyHashTable, KeepsTextKeysThroughGrowthAndShrinkage) {
    UniKeyHashTable table(false);
    std::vector<std::u16string> keys;
    for (int i = 0; i < 500; ++i) {
        std::string digits = std::to_string(i);
        // The number keeps the keys distinct even when case is ignored: 0 gives "NameA0" and 27
        // gives "NameB27".
        keys.push_back(u"Name" + std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(digits.begin(), digits.end()));
    }
    // Data is the index plus one, so that key 0 does not store a null pointer.
    for (std::size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(table.Add(keys[i].c_str(), reinterpret_cast<void*>(i + 1)), kStatusOk);
    for (std::size_t i = 0; i < keys.size(); i += 2) ASSERT_EQ(table.Remove(keys[i].c_str()), kStatusOk);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Looking up the lower-case spelling makes both the hash and the comparison ignore case
        // after the removals.
        std::u16string lower = keys[i];
        for (char16_t& unit : lower)
            if (unit >= u'A' && unit <= u'Z') unit = char16_t(unit + 32);
        void* found;
        // Even indexes were removed above, so only odd ones may still answer, each with its own
        // datum.
        ASSERT_EQ(table.GetData(lower.c_str(), found), i % 2 ? kStatusOk : kStatusFailed);
        if (i % 2) {
            EXPECT_EQ(found, reinterpret_cast<void*>(i + 1));
        }
    }
}

}  // namespace
}  // namespace velka
