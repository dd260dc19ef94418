#include "ecmascript/objects/name_index.h"

#include <cstring>

#include "ecmascript/objects/pointer_array.h"

namespace velka {

namespace {

uint32_t PairCount(const PointerArray* index) {
    return index->capacity / 2;
}

// The first pair to probe for a name (Fibonacci hashing of its address).
uint32_t HomePair(const PointerArray* index, const InternedName* name) {
    auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name) >> 3);
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (PairCount(index) - 1);
}

// The pair that holds the name, or the empty pair where it would go.
uint32_t ProbeFor(const PointerArray* index, const InternedName* name) {
    const uint32_t mask = PairCount(index) - 1;
    void* const* items = index->Items();
    uint32_t pair = HomePair(index, name);
    while (items[2 * pair] && items[2 * pair] != name) pair = (pair + 1) & mask;
    return pair;
}

}  // namespace

PointerArray* NewNameIndex(uint32_t names) {
    uint32_t pairs = 4;
    while (pairs < 2 * names) pairs *= 2;
    PointerArray* index = NewPointerArray(2 * pairs);
    std::memset(index->Items(), 0, sizeof(void*) * index->capacity);
    return index;
}

PropertySegment* NameIndexSegment(const PointerArray* index, const InternedName* name) {
    uint32_t pair = ProbeFor(index, name);
    void* const* items = index->Items();
    return items[2 * pair] ? static_cast<PropertySegment*>(items[2 * pair + 1]) : nullptr;
}

void RepointNameIndex(PointerArray* index, const InternedName* name, PropertySegment* segment) {
    index->Items()[2 * ProbeFor(index, name) + 1] = segment;
}

bool NameIndexHasRoom(const PointerArray* index) {
    return index->count + 2 <= PairCount(index);
}

PointerArray* GrowNameIndex(const PointerArray* index) {
    PointerArray* grown = NewNameIndex(PairCount(index));
    void* const* items = index->Items();
    for (uint32_t pair = 0; pair < PairCount(index); ++pair) {
        if (items[2 * pair]) {
            AddToNameIndex(grown, static_cast<const InternedName*>(items[2 * pair]),
                           static_cast<PropertySegment*>(items[2 * pair + 1]));
        }
    }
    return grown;
}

void AddToNameIndex(PointerArray* index, const InternedName* name, PropertySegment* segment) {
    uint32_t pair = ProbeFor(index, name);
    index->Items()[2 * pair] = const_cast<InternedName*>(name);
    index->Items()[2 * pair + 1] = segment;
    index->count += 2;
}

void RemoveFromNameIndex(PointerArray* index, const InternedName* name) {
    // Backward-shift deletion: later pairs of the probe run move up into the
    // hole unless their home lies cyclically after it.
    const uint32_t mask = PairCount(index) - 1;
    void** items = index->Items();
    uint32_t hole = ProbeFor(index, name);
    if (!items[2 * hole]) return;
    for (uint32_t next = (hole + 1) & mask; items[2 * next]; next = (next + 1) & mask) {
        uint32_t home = HomePair(index, static_cast<const InternedName*>(items[2 * next]));
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            items[2 * hole] = items[2 * next];
            items[2 * hole + 1] = items[2 * next + 1];
            hole = next;
        }
    }
    items[2 * hole] = nullptr;
    items[2 * hole + 1] = nullptr;
    index->count -= 2;
}

}  // namespace velka
