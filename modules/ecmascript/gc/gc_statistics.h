#pragma once

#include <cstddef>
#include <cstdint>

namespace velka {

inline constexpr int kGcTimingRing = 10;

// Figures the collector keeps for the engine interface. Times are in
// milliseconds from the platform tick counter.
struct GcStatistics {
    uint64_t total_time = 0;
    uint32_t collection_time[kGcTimingRing] = {};
    uint32_t mark_time[kGcTimingRing] = {};
    uint32_t sweep_time[kGcTimingRing] = {};
    int ring_index = 0;
    uint32_t collections = 0;
    uint64_t bytes_allocated_sum = 0;
    size_t largest_chunk_bytes = 0;
    size_t largest_chunk_count = 0;
    uint32_t mark_stack_blocks_allocated = 1;
    uint32_t largest_name_count = 0;
    uint32_t mark_stack_overflows = 0;
    uint32_t timer_base = 0;
};

}  // namespace velka
