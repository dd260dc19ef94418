#pragma once

#include <cstddef>
#include <cstdint>

namespace velka {

inline constexpr int kGcTimingRing = 10;

// Figures the collector keeps for the engine interface. Times are in
// milliseconds from the platform tick counter.
struct GcStatistics {
    uint64_t totalTime = 0;
    uint32_t collectionTime[kGcTimingRing] = {};
    uint32_t markTime[kGcTimingRing] = {};
    uint32_t sweepTime[kGcTimingRing] = {};
    int ringIndex = 0;
    uint32_t collections = 0;
    uint64_t bytesAllocatedSum = 0;
    size_t largestChunkBytes = 0;
    size_t largestChunkCount = 0;
    uint32_t markStackBlocksAllocated = 1;
    uint32_t largestNameCount = 0;
    uint32_t markStackOverflows = 0;
    uint32_t timerBase = 0;
};

}  // namespace velka
