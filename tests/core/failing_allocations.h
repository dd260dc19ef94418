#pragma once

#include <cstddef>

#include "core/allocation.h"

namespace velka::testing {

// While alive, lets the first `allowed` allocations of the program's
// allocation function succeed and makes every later one fail.
class FailingAllocations {
public:
    explicit FailingAllocations(int allowed = 0) {
        Remaining() = allowed;
        SetAllocationFailureHook([](std::size_t) { return Remaining()-- <= 0; });
    }
    ~FailingAllocations() { SetAllocationFailureHook(nullptr); }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

private:
    static int& Remaining() {
        static int count = 0;
        return count;
    }
};

}  // namespace velka::testing
