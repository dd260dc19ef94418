#include "ecmascript/objects/property_segment.h"

#include "ecmascript/gc/garbage_collector.h"

namespace velka {

namespace {

// Long chains are traced in steps so that marking never recurses deeply.
constexpr int kSegmentsPerTraceStep = 10;

}  // namespace

PropertySegment* NewPropertySegment() {
    auto* segment =
        static_cast<PropertySegment*>(AllocateCell(sizeof(PropertySegment), CellType::kPropertySegment));
    *segment = PropertySegment{};
    return segment;
}

void TraceSegmentSlots(const PropertySegment* segment) {
    for (int slot = 0; slot < kSegmentSlots && !segment->IsFree(slot); ++slot) {
        if (!segment->IsIndex(slot)) GcMarkOnly(segment->Name(slot));
        ScriptValue value = segment->Value(slot);
        if (value.HoldsCell()) GcPush(value.AsPointer());
    }
}

void TraceSegmentChain(void* cell) {
    auto* segment = static_cast<const PropertySegment*>(cell);
    TraceSegmentSlots(segment);
    for (int step = 1; step < kSegmentsPerTraceStep; ++step) {
        segment = segment->next;
        if (!segment) return;
        GcMarkOnly(segment);
        TraceSegmentSlots(segment);
    }
    GcPush(segment->next);
}

}  // namespace velka
