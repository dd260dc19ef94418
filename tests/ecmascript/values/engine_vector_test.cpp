/*
 * Checks the growable arrays of the engine, for ints and for pointers: how capacity follows the
 * count, what resizing keeps and what a failed allocation leaves behind. The tests call Clear
 * themselves to release the items.
 */
#include "ecmascript/values/engine_vector.h"

#include <gtest/gtest.h>

#include "core/allocation.h"

namespace velka {
namespace {

TEST(EngineVectorTest, GrowsByDoublingFromFourItems) {
    EngineIntVector vector;
    vector.Push(1);
    EXPECT_EQ(vector.capacity, 4);
    // The fifth item no longer fits into 4 places and doubles them to 8.
    for (int i = 2; i <= 5; ++i) vector.Push(i);
    EXPECT_EQ(vector.capacity, 8);
    EXPECT_EQ(vector.count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(vector.items[i], i + 1);
    EXPECT_EQ(vector.Pop(), 5);
    EXPECT_EQ(vector.count, 4);
    vector.Clear();
    EXPECT_EQ(vector.items, nullptr);
    EXPECT_EQ(vector.capacity, 0);
    EXPECT_EQ(vector.count, 0);
}

TEST(EngineVectorTest, ResizingKeepsWhatFitsAndSettingTheCountGrows) {
    EnginePointerVector vector;
    int items[10];
    for (int& item : items) vector.Push(&item);
    // Sets the capacity to exactly 6, which also cuts the count from 10.
    vector.Resize(6);
    EXPECT_EQ(vector.capacity, 6);
    EXPECT_EQ(vector.count, 6);
    EXPECT_EQ(vector.items[5], &items[5]);
    vector.SetCount(20);
    EXPECT_GE(vector.capacity, 20);
    EXPECT_EQ(vector.count, 20);
    EXPECT_EQ(vector.items[0], &items[0]);
    vector.Clear();
}

TEST(EngineVectorTest, GrowthFailureThrowsOutOfMemory) {
    EngineIntVector vector;
    SetAllocationFailureHook([](size_t) { return true; });
    EXPECT_THROW(vector.Push(1), int);
    // Removed before the checks, so that later allocations work again.
    SetAllocationFailureHook(nullptr);
    EXPECT_EQ(vector.count, 0);
    vector.Clear();
}

}  // namespace
}  // namespace velka
