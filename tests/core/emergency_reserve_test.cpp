#include "core/memory/emergency_reserve.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"

namespace velka {
namespace {

// Records every allocation request and refuses those at or above a limit.
std::vector<std::size_t> GlobalRequests;
std::size_t GlobalRefuseFrom = 0;

class EmergencyReserve : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalRequests.clear();
        GlobalRefuseFrom = static_cast<std::size_t>(-1);
        SetAllocationFailureHook([](std::size_t size) {
            GlobalRequests.push_back(size);
            return size >= GlobalRefuseFrom;
        });
    }
    void TearDown() override {
        SetAllocationFailureHook(nullptr);
        (void)ReleaseEmergencyMemory();
    }
};

TEST_F(EmergencyReserve, FillsSixtyFourKilobytesAndArmsTheFailureHandler) {
    ReserveEmergencyMemory();
    EXPECT_EQ(EmergencyReserveTotal(), kEmergencyReserveSize);
    EXPECT_EQ(GlobalRequests, (std::vector<std::size_t>{65536}));
    EXPECT_NE(std::get_new_handler(), nullptr);
    ReserveEmergencyMemory();  // already full: nothing asked
    EXPECT_EQ(GlobalRequests.size(), 1u);
    EXPECT_NE(ReleaseEmergencyMemory(), 0);
    EXPECT_EQ(EmergencyReserveTotal(), 0u);
    EXPECT_EQ(std::get_new_handler(), nullptr);
}

TEST_F(EmergencyReserve, MadeOfSmallerBlocksWhenTheHeapIsFragmented) {
    GlobalRefuseFrom = 20000;
    ReserveEmergencyMemory();
    EXPECT_EQ(EmergencyReserveTotal(), kEmergencyReserveSize);
    // Halve the missing amount until it is granted, then ask for the rest.
    EXPECT_EQ(GlobalRequests,
              (std::vector<std::size_t>{65536, 32768, 16384, 49152, 24576, 12288, 36864, 18432, 18432}));
}

TEST_F(EmergencyReserve, StaysEmptyAndUnarmedWhenNothingCanBeHad) {
    GlobalRefuseFrom = 0;
    ReserveEmergencyMemory();
    EXPECT_EQ(EmergencyReserveTotal(), 0u);
    EXPECT_EQ(std::get_new_handler(), nullptr);
    EXPECT_EQ(GlobalRequests.back(), 2 * sizeof(void*));  // the smallest block that holds its own header
}

TEST_F(EmergencyReserve, AFailedAllocationReleasesTheReserveAndIsTriedOnceMore) {
    ReserveEmergencyMemory();
    // The heap refuses 1000 bytes until the reserve is given back.
    SetAllocationFailureHook([](std::size_t size) { return size == 1000 && EmergencyReserveTotal() > 0; });
    void* block = AllocateOrThrow(1000);
    EXPECT_EQ(EmergencyReserveTotal(), 0u);
    EXPECT_EQ(std::get_new_handler(), nullptr);
    Deallocate(block);

    // Unarmed, the next failure throws -2 at once.
    SetAllocationFailureHook([](std::size_t size) { return size == 1000; });
    try {
        AllocateOrThrow(1000);
        ADD_FAILURE() << "allocation should have failed";
    } catch (int status) {
        EXPECT_EQ(status, kStatusOutOfMemory);
    }
}

TEST_F(EmergencyReserve, TheStandardAllocatorRunsTheSameHandler) {
    ReserveEmergencyMemory();
    std::new_handler handler = std::get_new_handler();
    ASSERT_NE(handler, nullptr);
    handler();  // what operator new does when the heap refuses
    EXPECT_EQ(EmergencyReserveTotal(), 0u);
    EXPECT_EQ(std::get_new_handler(), nullptr);
}

}  // namespace
}  // namespace velka
