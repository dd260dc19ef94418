#pragma once

#include <cstdint>

#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/values/script_value.h"

namespace velka {

struct InternedName;

inline constexpr int kSegmentSlots = 4;

// Four property slots. The root segment lives inside the object; further
// segments are cells of their own (cell type 9). A slot is free when its
// key is 0 and it is not marked as an index; keys are interned names or
// integer indices.
struct PropertySegment {
    PropertySegment* next;
    uint8_t attributes[kSegmentSlots];
    // Root segment of a table only: one bit for each name the table holds
    // or held (NameFilterBit); see PropertyTable::FindName.
    uint32_t name_filter;
    uintptr_t keys[kSegmentSlots];
    uint64_t payloads[kSegmentSlots];

    bool IsFree(int slot) const { return keys[slot] == 0 && !(attributes[slot] & kSlotIndexKey); }
    bool IsIndex(int slot) const { return (attributes[slot] & kSlotIndexKey) != 0; }
    // Whether the slot holds the named property NAME (a remembered place is
    // good only while it still does).
    bool HoldsName(int slot, const InternedName* name) const {
        return keys[slot] == reinterpret_cast<uintptr_t>(name) && !IsIndex(slot);
    }
    InternedName* Name(int slot) const { return reinterpret_cast<InternedName*>(keys[slot]); }
    uint32_t Index(int slot) const { return static_cast<uint32_t>(keys[slot]); }
    unsigned Attributes(int slot) const { return attributes[slot] & kAttributeMask; }
    ScriptValue Value(int slot) const {
        return {static_cast<ValueTag>(attributes[slot] >> kSlotTagShift), payloads[slot]};
    }
    // Number of slots in use (they come first).
    int UsedSlots() const {
        int used = 0;
        while (used < kSegmentSlots && !IsFree(used)) ++used;
        return used;
    }

    void SetValue(int slot, ScriptValue value) {
        attributes[slot] = static_cast<uint8_t>((attributes[slot] & ~(7u << kSlotTagShift)) |
                                                (static_cast<unsigned>(value.tag) << kSlotTagShift));
        payloads[slot] = value.payload;
    }
    void SetAttributes(int slot, unsigned attribute_bits) {
        attributes[slot] =
            static_cast<uint8_t>((attributes[slot] & ~kAttributeMask) | (attribute_bits & kAttributeMask));
    }
    void Clear(int slot) {
        attributes[slot] = 0;
        keys[slot] = 0;
        payloads[slot] = 0;
    }
};

// Allocates an empty segment cell; out of memory throws.
PropertySegment* NewPropertySegment();

// Marks what the slots of one segment refer to.
void TraceSegmentSlots(const PropertySegment* segment);
// Traces a chain of segment cells ten at a time (cell type 9).
void TraceSegmentChain(void* cell);

}  // namespace velka
