/*
 * Checks a growable array of void pointers: how its capacity and step change as items come and go,
 * what indexes outside the range do, and what remains when an allocation fails. Fill and Item
 * supply distinct addresses from one static array, so a test can tell which item stands at an
 * index. The pointers are compared and not followed.
 */
#include "core/containers/pointer_vector.h"

#include <gtest/gtest.h>

#include "core/status.h"
#include "failing_allocations.h"

namespace velka {
namespace {

using testing::FailingAllocations;

int GlobalItems[200];

void* Item(int i) {
    return &GlobalItems[i];
}

void Fill(PointerVector& vector, int count) {
    for (int i = 0; i < count; ++i) ASSERT_EQ(vector.Add(Item(i)), kStatusOk);
}

TEST(PointerVector, GrowsByADoublingStep) {
    PointerVector vector(10);
    EXPECT_EQ(vector.Capacity(), 0u);
    // The array grows by 10, 20, 40 and 80: from the second growth on, the step doubles first and
    // is then added to the old capacity.
    const unsigned capacities[] = {10, 30, 70, 150};
    int added = 0;
    for (unsigned capacity : capacities) {
        while (added < static_cast<int>(capacity)) {
            ASSERT_EQ(vector.Add(Item(added)), kStatusOk);
            ++added;
        }
        EXPECT_EQ(vector.Capacity(), capacity);
    }
    for (int i = 0; i < added; ++i) ASSERT_EQ(vector.Get(i), Item(i)) << i;
}

TEST(PointerVector, ReadsAndInsertsOutsideTheRange) {
    PointerVector vector(4);
    Fill(vector, 3);
    EXPECT_EQ(vector.Get(3), nullptr);
    EXPECT_EQ(vector.Get(static_cast<unsigned>(-1)), nullptr);
    // An index past the end appends, so the item lands at 3 and not at 1000.
    ASSERT_EQ(vector.Insert(1000, Item(9)), kStatusOk);
    EXPECT_EQ(vector.Get(3), Item(9));
    ASSERT_EQ(vector.Insert(0, Item(8)), kStatusOk);
    EXPECT_EQ(vector.Get(0), Item(8));
    EXPECT_EQ(vector.Get(1), Item(0));
    // Five items are stored now, so 5 is one past the last and 4 is the last.
    EXPECT_EQ(vector.Replace(5, Item(1)), kStatusFailed);
    EXPECT_EQ(vector.Replace(4, Item(1)), kStatusOk);
    EXPECT_EQ(vector.Get(4), Item(1));
}

TEST(PointerVector, FindsAndRemoves) {
    PointerVector vector(4);
    EXPECT_EQ(vector.Find(Item(0)), -1);
    Fill(vector, 5);
    ASSERT_EQ(vector.Add(nullptr), kStatusOk);
    // A null can be stored but not searched for: the answer is -1 although one lies at index 5.
    EXPECT_EQ(vector.Find(nullptr), -1);
    EXPECT_EQ(vector.Find(Item(3)), 3);
    EXPECT_EQ(vector.RemoveItem(Item(3)), kStatusOk);
    EXPECT_EQ(vector.RemoveItem(Item(3)), kStatusFailed);
    // Takes two items out from index 1 on and returns the first of them; items 0 and 4 and the
    // null remain.
    EXPECT_EQ(vector.Remove(1, 2), Item(1));
    EXPECT_EQ(vector.Count(), 3u);
    EXPECT_EQ(vector.Get(1), Item(4));
    EXPECT_EQ(vector.Remove(3), nullptr);
    EXPECT_EQ(vector.Count(), 3u);
    vector.Clear();
    EXPECT_EQ(vector.Count(), 0u);
    EXPECT_EQ(vector.Capacity(), 0u);
}

TEST(PointerVector, ShrinksWhenAWholeStepIsEmpty) {
    PointerVector vector(4);
    Fill(vector, 28);  // capacities 4, 12, 28; step 16
    ASSERT_EQ(vector.Capacity(), 28u);
    ASSERT_EQ(vector.Step(), 16u);
    vector.Remove(0, 16);  // leaves 12: 12 + 16 is not below 28
    EXPECT_EQ(vector.Capacity(), 28u);
    EXPECT_EQ(vector.Step(), 16u);
    vector.Remove(0);  // leaves 11: shrinks to 16 × (27 / 16)
    EXPECT_EQ(vector.Capacity(), 16u);
    EXPECT_EQ(vector.Step(), 8u);
    // Seventeen items have gone from the front by now, so index 0 holds item 17.
    for (unsigned i = 0; i < vector.Count(); ++i) EXPECT_EQ(vector.Get(i), Item(17 + i));
    vector.Remove(0, 10);  // leaves 1: 8 × (9 / 8)
    EXPECT_EQ(vector.Capacity(), 8u);
    EXPECT_EQ(vector.Step(), 4u);
    EXPECT_EQ(vector.Get(0), Item(27));
}

TEST(PointerVector, OutOfMemoryLeavesItUnchanged) {
    PointerVector vector(2);
    Fill(vector, 2);
    PointerVector copy(5);
    {
        // Allocations fail until this scope closes; the same DuplicateOf call succeeds after it.
        FailingAllocations fail;
        EXPECT_EQ(vector.Add(Item(2)), kStatusOutOfMemory);
        EXPECT_EQ(vector.Count(), 2u);
        EXPECT_EQ(copy.DuplicateOf(vector), kStatusOutOfMemory);
        EXPECT_EQ(copy.Count(), 0u);
    }
    ASSERT_EQ(copy.DuplicateOf(vector), kStatusOk);
    EXPECT_EQ(copy.Count(), 2u);
    EXPECT_EQ(copy.Capacity(), vector.Capacity());
    EXPECT_EQ(copy.Step(), vector.Step());
    EXPECT_EQ(copy.Get(1), Item(1));
}

TEST(PointerVector, RemovalWithoutMemoryForTheSmallerArrayStillRemoves) {
    PointerVector vector(1);
    Fill(vector, 7);  // capacities 1, 3, 7
    FailingAllocations fail;
    // Two items plus the step of 4 are below 7, which would shrink the array to 4 × (6 / 4) = 4.
    // Without memory the old array stays in use.
    EXPECT_EQ(vector.Remove(0, 5), Item(0));
    EXPECT_EQ(vector.Count(), 2u);
    EXPECT_EQ(vector.Capacity(), 7u);
    EXPECT_EQ(vector.Get(0), Item(5));
}

}  // namespace
}  // namespace velka
