/*
 * Drives the hash table through growth, shrinking, collisions, iteration, copying and refused
 * allocations. Small cases pin the exact counts at which the table changes size, and a long random
 * run compares it with a standard map. Keys and data are mostly plain numbers cast to pointers, so
 * a wrong entry shows up as a wrong number. Each test builds its own tables.
 */
#include "core/containers/hash_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <unordered_map>

#include "core/containers/hash_functions.h"
#include "core/containers/hash_iterator.h"
#include "core/containers/pointer_vector.h"
#include "core/status.h"
#include "failure_injection.h"

namespace velka {
namespace {

// The result points at no object. A table built without its own hash functions therefore has to
// work on the pointer value itself.
const void* Key(std::uintptr_t value) {
    return reinterpret_cast<const void*>(value);
}

void* Datum(std::uintptr_t value) {
    return reinterpret_cast<void*>(value);
}

// Adds the keys from `from` up to but not including `to`, each with ten times its key as datum. A
// failed ASSERT leaves only this helper; the calling test runs on.
void Fill(HashTable& table, std::uintptr_t from, std::uintptr_t to) {
    for (std::uintptr_t k = from; k < to; ++k) ASSERT_EQ(table.Add(Key(k), Datum(k * 10)), kStatusOk);
}

TEST(HashTable, GrowsAtTheThresholdAndShrinksAtTheLowMark) {
    HashTable table;
    Fill(table, 1, 22);
    EXPECT_EQ(table.SizeIndex(), 0);  // 31 buckets hold 21 entries
    ASSERT_EQ(table.Add(Key(22), Datum(220)), kStatusOk);
    EXPECT_EQ(table.SizeIndex(), 1);  // the 22nd rebuilt it with 61 buckets

    for (std::uintptr_t k = 22; k > 14; --k) ASSERT_EQ(table.Remove(Key(k)), kStatusOk);
    EXPECT_EQ(table.Count(), 14u);
    EXPECT_EQ(table.SizeIndex(), 1);
    // The low mark is compared with the count before the removal. With 14 present this call leaves
    // 13 in the larger table; the next call finds 13, rebuilds the table with the smaller size and
    // then leaves 12.
    ASSERT_EQ(table.Remove(Key(14)), kStatusOk);  // 14 present: no shrink yet
    EXPECT_EQ(table.SizeIndex(), 1);
    ASSERT_EQ(table.Remove(Key(13)), kStatusOk);  // 13 present: shrinks first
    EXPECT_EQ(table.SizeIndex(), 0);
    for (std::uintptr_t k = 1; k < 13; ++k) {
        void* datum;
        ASSERT_EQ(table.GetData(Key(k), datum), kStatusOk);
        EXPECT_EQ(datum, Datum(k * 10));
    }
}

TEST(HashTable, AddingAPresentKeyKeepsTheFirstDatum) {
    HashTable table;
    ASSERT_EQ(table.Add(Key(5), Datum(1)), kStatusOk);
    EXPECT_EQ(table.Add(Key(5), Datum(2)), kStatusFailed);
    EXPECT_THROW(table.AddOrThrow(Key(5), Datum(2)), int);
    void* datum;
    ASSERT_EQ(table.GetData(Key(5), datum), kStatusOk);
    EXPECT_EQ(datum, Datum(1));
    EXPECT_EQ(table.Count(), 1u);
}

TEST(HashTable, AbsentKeysAndEmptyTables) {
    HashTable table;
    // The non-null start value makes it visible that a failed lookup clears the output.
    void* datum = Datum(1);
    EXPECT_EQ(table.GetData(Key(3), datum), kStatusFailed);
    EXPECT_EQ(datum, nullptr);
    EXPECT_EQ(table.Remove(Key(3)), kStatusFailed);
    Fill(table, 1, 4);
    EXPECT_EQ(table.Remove(Key(9)), kStatusFailed);
    void* removed = nullptr;
    ASSERT_EQ(table.Remove(Key(2), &removed), kStatusOk);
    EXPECT_EQ(removed, Datum(20));
    table.RemoveAll();
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.GetData(Key(1), datum), kStatusFailed);
    ASSERT_EQ(table.Add(Key(1), Datum(7)), kStatusOk);
}

// Keys that all collide exercise the chains; a table of them must still
// find, remove and keep every entry.
class ModuloFunctions final : public HashFunctions {
public:
    // Only three hash values exist, so up to 300 keys share three chains of about 100. Keys 4 and
    // 7, for example, both hash to 1.
    std::uint32_t Hash(const void* key) const override {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key) % 3);
    }
    int Equal(const void* first, const void* second) const override { return first == second; }
};

TEST(HashTable, MatchesAReferenceMapThroughManyInsertsAndRemoves) {
    for (bool colliding : {false, true}) {
        ModuloFunctions modulo;
        HashTable table(colliding ? &modulo : nullptr);
        std::unordered_map<std::uintptr_t, std::uintptr_t> reference;
        // Fixed seeds make each run repeat the same sequence, so a failing round can be
        // reproduced.
        std::mt19937 random(colliding ? 7 : 42);
        const std::uintptr_t key_range = colliding ? 300 : 20000;
        const int rounds = colliding ? 5000 : 200000;
        // Each phase is a quarter of the rounds. With 200000 rounds, the rounds 0 to 49999 and
        // 100000 to 149999 add three times out of four, and the other two phases remove three
        // times out of four.
        for (int round = 0; round < rounds; ++round) {
            // Adding 1 keeps the null pointer from being used as a key.
            std::uintptr_t key = random() % key_range + 1;
            // Phases of mostly adding and mostly removing drive the table
            // up through several sizes and back down again.
            bool adding = (round / (rounds / 4)) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0;
            if (adding) {
                int expected = reference.count(key) ? kStatusFailed : kStatusOk;
                // The round is part of the datum, so a repeated key comes with a different datum.
                // A table that overwrote the first one would disagree with the reference, where
                // emplace also keeps the first value.
                ASSERT_EQ(table.Add(Key(key), Datum(key + round)), expected);
                reference.emplace(key, key + round);
            } else {
                void* removed = nullptr;
                int expected = reference.count(key) ? kStatusOk : kStatusFailed;
                ASSERT_EQ(table.Remove(Key(key), &removed), expected);
                if (expected == kStatusOk) {
                    EXPECT_EQ(removed, Datum(reference[key]));
                }
                reference.erase(key);
            }
            ASSERT_EQ(table.Count(), reference.size());
        }
        // The sweep covers the whole key range, so absent keys are checked as well as present
        // ones.
        for (std::uintptr_t key = 1; key <= key_range; ++key) {
            void* datum;
            auto found = reference.find(key);
            ASSERT_EQ(table.GetData(Key(key), datum), found == reference.end() ? kStatusFailed : kStatusOk);
            if (found != reference.end()) {
                EXPECT_EQ(datum, Datum(found->second));
            }
        }
    }
}

TEST(HashTable, IteratorVisitsEveryEntryOnceInNodeOrder) {
    HashTable table;
    Fill(table, 100, 160);
    // The caller owns the iterator and deletes it; a null result means that memory ran out.
    HashIterator* iterator = table.CreateIterator();
    ASSERT_NE(iterator, nullptr);
    std::set<std::uintptr_t> seen;
    int at = iterator->First();
    for (; at == kStatusOk; at = iterator->Next()) {
        auto key = reinterpret_cast<std::uintptr_t>(iterator->GetKey());
        EXPECT_EQ(iterator->GetData(), Datum(key * 10));
        EXPECT_TRUE(seen.insert(key).second);
    }
    EXPECT_EQ(at, kStatusFailed);
    EXPECT_EQ(iterator->GetKey(), nullptr);
    EXPECT_EQ(iterator->GetData(), nullptr);
    EXPECT_EQ(iterator->Next(), kStatusFailed);
    EXPECT_EQ(seen.size(), 60u);
    delete iterator;

    // A fresh table fills its nodes in insertion order.
    HashTable fresh;
    Fill(fresh, 1, 6);
    // Static, because a lambda without captures cannot reach an ordinary local variable. It keeps
    // its content if the test is repeated in one process, hence the clear.
    static std::vector<std::uintptr_t> order;
    order.clear();
    fresh.ForEach([](const void* key, void*, HashNode*) { order.push_back(reinterpret_cast<std::uintptr_t>(key)); });
    EXPECT_EQ(order, (std::vector<std::uintptr_t>{1, 2, 3, 4, 5}));
}

TEST(HashTable, GrowthAndShrinkOutOfMemoryLeaveTheTableAsItWas) {
    HashTable table;
    // These 21 entries are the most the smallest size holds, so the next Add has to allocate a
    // larger table.
    Fill(table, 1, 22);
    {
        test::RefuseAllocations refuse;
        EXPECT_EQ(table.Add(Key(22), Datum(220)), kStatusOutOfMemory);
        EXPECT_THROW(table.AddOrThrow(Key(22), Datum(220)), int);
    }
    EXPECT_EQ(table.Count(), 21u);
    EXPECT_EQ(table.SizeIndex(), 0);
    // Keys 22 to 29 take the table to 29 entries and the next size. Removing 29 down to 14 then
    // leaves 13, exactly the count at which the next removal must shrink first.
    Fill(table, 22, 30);
    for (std::uintptr_t k = 29; k > 13; --k) ASSERT_EQ(table.Remove(Key(k)), kStatusOk);
    {
        test::RefuseAllocations refuse;
        // Shrinking needs memory for the rebuilt table, so even a removal can fail this way, and
        // its entry then stays.
        EXPECT_EQ(table.Remove(Key(13)), kStatusOutOfMemory);
    }
    EXPECT_EQ(table.Count(), 13u);
    EXPECT_EQ(table.SizeIndex(), 1);
    void* datum;
    for (std::uintptr_t k = 1; k <= 13; ++k) ASSERT_EQ(table.GetData(Key(k), datum), kStatusOk);

    HashTable empty;
    test::RefuseAllocations refuse;
    EXPECT_EQ(empty.Add(Key(1), Datum(1)), kStatusOutOfMemory);
    EXPECT_EQ(empty.CreateIterator(), nullptr);
}

class OwningTable final : public HashTable {
public:
    // Takes each datum to be an int made with new, so nothing else may be stored in this table.
    void DeleteData(void* datum) override { delete static_cast<int*>(datum); ++deleted; }
    int deleted = 0;
};

TEST(HashTable, DeleteAllFreesTheDataOfAnOwningTable) {
    OwningTable table;
    // Forty entries push the table past its smallest size, so the size index of 0 below shows that
    // DeleteAll also brings the table back to that size.
    for (std::uintptr_t k = 1; k <= 40; ++k) ASSERT_EQ(table.Add(Key(k), new int(static_cast<int>(k))), kStatusOk);
    table.DeleteAll();
    EXPECT_EQ(table.deleted, 40);
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.SizeIndex(), 0);
}

TEST(HashTable, CopyEntriesStopsAtAKeyWithAnotherDatum) {
    HashTable source;
    Fill(source, 1, 6);  // node order 1..5
    HashTable target;
    // The source holds 30 for key 3. The copy adds keys 1 and 2, meets 999 here and stops, before
    // it reaches key 5.
    ASSERT_EQ(target.Add(Key(3), Datum(999)), kStatusOk);
    ASSERT_EQ(target.Add(Key(4), Datum(40)), kStatusOk);
    EXPECT_EQ(source.CopyEntriesTo(target), kStatusFailed);
    void* datum;
    EXPECT_EQ(target.GetData(Key(1), datum), kStatusOk);
    EXPECT_EQ(target.GetData(Key(2), datum), kStatusOk);
    EXPECT_EQ(target.GetData(Key(5), datum), kStatusFailed);  // after the failing pair

    HashTable copy;
    ASSERT_EQ(copy.Add(Key(4), Datum(40)), kStatusOk);  // same datum: skipped
    EXPECT_EQ(source.CopyEntriesTo(copy), kStatusOk);
    EXPECT_EQ(copy.Count(), 5u);
}

TEST(HashTable, CopiesItsDataIntoAPointerVectorInNodeOrder) {
    HashTable table;
    PointerVector data(4);
    ASSERT_EQ(table.CopyDataTo(data), kStatusOk);  // no storage yet: nothing
    EXPECT_EQ(data.Count(), 0u);
    Fill(table, 1, 6);
    ASSERT_EQ(table.CopyDataTo(data), kStatusOk);
    ASSERT_EQ(data.Count(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(data.Get(i), Datum((i + 1) * 10));

    PointerVector refused(4);
    test::RefuseAllocations refuse;
    // The vector's lack of memory is reported as a plain failure, not as kStatusOutOfMemory as
    // with Add.
    EXPECT_EQ(table.CopyDataTo(refused), kStatusFailed);
}

}  // namespace
}  // namespace velka
