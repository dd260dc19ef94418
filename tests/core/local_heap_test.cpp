#include "core/memory/local_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "failure_injection.h"

namespace velka {
namespace {

// Huge-page blocks start on a huge page and hold whole huge pages; the
// failure hook refuses them as it refuses other allocations.
TEST(LocalHeapTest, HugeBlocksAreAlignedWritableAndRefusable) {
    for (std::size_t size : {std::size_t{1}, kLocalHeapHugePageBytes, kLocalHeapHugePageBytes + 1}) {
        auto* block = static_cast<char*>(LocalHeapAllocateHuge(size));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLocalHeapHugePageBytes, 0u) << size;
        const std::size_t length = size > kLocalHeapHugePageBytes ? 2 * kLocalHeapHugePageBytes : kLocalHeapHugePageBytes;
        std::memset(block, 7, length);
        EXPECT_EQ(block[length - 1], 7);
        LocalHeapFree(block, length);
    }
    test::RefuseAllocations refuse(kLocalHeapHugePageBytes);
    EXPECT_EQ(LocalHeapAllocateHuge(1), nullptr);
}

}  // namespace
}  // namespace velka
