/*
 * Checks an array of UniString objects that is sized through Resize and read through Get and
 * GetConst. Slots are reserved beyond the count, so a later growth may need no new slot block.
 * Indexes outside the count answer one shared empty string instead of failing.
 */
#include "core/text/uni_string_array.h"

#include <gtest/gtest.h>

#include "core/status.h"
#include "failing_allocations.h"

namespace velka {
namespace {

using testing::FailingAllocations;

TEST(UniStringArray, ResizeMakesEmptyStringsWithSpareSlots) {
    UniStringArray array;
    ASSERT_EQ(array.Resize(3), kStatusOk);
    EXPECT_EQ(array.Count(), 3);
    // Growth reserves 32 slots beyond the count: 3 gives 35, and 36 no longer fits, so it gives
    // 68. Shrinking to 1 keeps the 68; only a size of 0 gives them up.
    EXPECT_EQ(array.Slots(), 35);
    EXPECT_TRUE(array.Get(2).IsEmpty());
    ASSERT_EQ(array.Get(1).SetText(u"one"), kStatusOk);
    EXPECT_EQ(array.GetConst(1).Compare(array.Get(1)), 0);
    ASSERT_EQ(array.Resize(36), kStatusOk);
    EXPECT_EQ(array.Slots(), 68);
    EXPECT_EQ(array.Get(1).CompareText(u"one"), 0);
    ASSERT_EQ(array.Resize(1), kStatusOk);
    EXPECT_EQ(array.Slots(), 68);
    ASSERT_EQ(array.Resize(0), kStatusOk);
    EXPECT_EQ(array.Slots(), 0);
}

TEST(UniStringArray, OutsideReadsAnswerTheSharedEmptyString) {
    UniStringArray array;
    ASSERT_EQ(array.Resize(3), kStatusOk);
    UniString& outside = array.Get(7);
    EXPECT_TRUE(outside.IsEmpty());
    // Negative indexes, indexes past the end and other arrays all lead to the same object, so its
    // address identifies an outside read.
    EXPECT_EQ(&array.Get(-1), &outside);
    UniStringArray other;
    EXPECT_EQ(&other.GetConst(0), &outside);
    // A write through it does not reach the next caller.
    ASSERT_EQ(outside.SetText(u"stray"), kStatusOk);
    EXPECT_TRUE(other.Get(5).IsEmpty());
}

TEST(UniStringArray, FailedGrowthKeepsTheCount) {
    UniStringArray array;
    ASSERT_EQ(array.Resize(2), kStatusOk);
    {
        FailingAllocations fail;
        // Two strings came with 34 slots, so 40 needs a larger slot block, and that allocation
        // fails.
        EXPECT_EQ(array.Resize(40), kStatusOutOfMemory);
    }
    EXPECT_EQ(array.Count(), 2);
    {
        // The slots suffice; room for two new strings, not the third.
        FailingAllocations fail(2);
        EXPECT_EQ(array.Resize(5), kStatusOutOfMemory);
    }
    // The strings made before the failure are not counted, and the same Resize succeeds once
    // memory is available.
    EXPECT_EQ(array.Count(), 2);
    ASSERT_EQ(array.Resize(5), kStatusOk);
    EXPECT_EQ(array.Count(), 5);
}

}  // namespace
}  // namespace velka
