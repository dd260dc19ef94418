#pragma once

#include <cstddef>

#include "core/allocation.h"

namespace velka::test {

// Makes allocations fail while it lives: every allocation when no size is
// given, else those of at least that size.
class RefuseAllocations {
public:
    explicit RefuseAllocations(std::size_t from_size = 0) {
        threshold_ = from_size;
        SetAllocationFailureHook([](std::size_t size) { return size >= threshold_; });
    }
    ~RefuseAllocations() { SetAllocationFailureHook(nullptr); }
    RefuseAllocations(const RefuseAllocations&) = delete;
    RefuseAllocations& operator=(const RefuseAllocations&) = delete;

private:
    static inline std::size_t threshold_ = 0;
};

}  // namespace velka::test
