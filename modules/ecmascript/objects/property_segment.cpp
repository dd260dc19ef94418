#include "ecmascript/objects/property_segment.h"

#include <bit>
#include <cstring>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/gc/mark_push.h"

namespace velka {

namespace {

// Long chains are traced in steps so that marking never recurses deeply.
constexpr int kSegmentsPerTraceStep = 10;

constexpr int kBitsPerSlot = 8;
// The high bit of a slot's tag: set exactly for the tags of cells (4 to 6).
constexpr uint8_t kCellTagBit = 4u << kSlotTagShift;
static_assert(static_cast<unsigned>(ValueTag::kInternal) == 4 && static_cast<unsigned>(ValueTag::kObject) == 6,
              "cell tags are the tags with their high bit set");

static_assert(sizeof(PropertySegment::attributes) == sizeof(uint32_t), "the attribute bytes fill one word");

// BIT repeated in every byte of a word that holds the attribute bytes.
constexpr uint32_t SlotBits(uint8_t bit) {
    uint32_t bits = 0;
    for (int slot = 0; slot < kSegmentSlots; ++slot) bits |= static_cast<uint32_t>(bit) << (kBitsPerSlot * slot);
    return bits;
}

// The slot of the lowest set bit of BITS, a word read from the attribute
// bytes in memory order.
int LowestSlot(uint32_t bits) {
    int byte = std::countr_zero(bits) / kBitsPerSlot;
    if constexpr (std::endian::native == std::endian::big) return kSegmentSlots - 1 - byte;
    return byte;
}

}  // namespace

PropertySegment* NewPropertySegment() {
    auto* segment =
        static_cast<PropertySegment*>(AllocateCell(sizeof(PropertySegment), CellType::kPropertySegment));
    *segment = PropertySegment{};
    return segment;
}

void TraceSegmentSlots(const PropertySegment* segment) {
    // The four attribute bytes read as one word: one test each finds the slots with a name key and those holding a cell, so a
    // segment of indices with plain values (most of an array) costs no
    // walk. A free slot has a clear attribute byte and a key of 0, which
    // marking skips.
    uint32_t attributes = 0;
    std::memcpy(&attributes, segment->attributes, sizeof(attributes));
    for (uint32_t names = ~attributes & SlotBits(kSlotIndexKey); names != 0; names &= names - 1) {
        GcMarkOnly(segment->Name(LowestSlot(names)));
    }
    for (uint32_t cells = attributes & SlotBits(kCellTagBit); cells != 0; cells &= cells - 1) {
        GcPushInline(segment->Value(LowestSlot(cells)).AsPointer());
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
