#include "ecmascript/objects/name_index.h"

#include <cstring>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/property_segment.h"

namespace velka {

namespace {

// A slot: the position plus one in the low bits, hash bits above them; 0 is
// an empty slot. A cell of at most 8 MB holds fewer names than the position
// bits can count.
constexpr int kPositionBits = 22;
constexpr uint32_t kPositionMask = (1u << kPositionBits) - 1;
constexpr uint32_t kMinimumCapacity = 8;

uint32_t SlotCount(const NameIndex* index) {
    return 2 * index->capacity;
}

// Fibonacci hashing of the name's address: the top bits choose the first
// slot to probe, bits below them become the slot's check bits.
uint64_t NameHash(const InternedName* name) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name) >> 3) * 0x9E3779B97F4A7C15ull;
}

uint32_t HomeSlot(const NameIndex* index, uint64_t hash) {
    return static_cast<uint32_t>(hash >> 32) & (SlotCount(index) - 1);
}

uint32_t CheckBits(uint64_t hash) {
    return static_cast<uint32_t>(hash) & ~kPositionMask;
}

const InternedName* NameAtPosition(const NameIndex* index, uint32_t position) {
    return index->SegmentOf(position)->Name(static_cast<int>(position % kSegmentSlots));
}

// The slot that holds the name, or the empty slot where it would go.
uint32_t ProbeFor(const NameIndex* index, const InternedName* name) {
    const uint64_t hash = NameHash(name);
    const uint32_t check = CheckBits(hash);
    const uint32_t mask = SlotCount(index) - 1;
    const uint32_t* slots = index->Slots();
    uint32_t at = HomeSlot(index, hash);
    for (; slots[at]; at = (at + 1) & mask) {
        if ((slots[at] & ~kPositionMask) == check &&
            NameAtPosition(index, (slots[at] & kPositionMask) - 1) == name) {
            break;
        }
    }
    return at;
}

void InsertSlot(NameIndex* index, const InternedName* name, uint32_t position) {
    const uint64_t hash = NameHash(name);
    const uint32_t mask = SlotCount(index) - 1;
    uint32_t* slots = index->Slots();
    uint32_t at = HomeSlot(index, hash);
    while (slots[at]) at = (at + 1) & mask;
    slots[at] = CheckBits(hash) | (position + 1);
}

}  // namespace

NameIndex* NewNameIndex(uint32_t names) {
    uint32_t capacity = kMinimumCapacity;
    while (capacity <= names) capacity *= 2;
    size_t size = sizeof(NameIndex) + sizeof(PropertySegment*) * (capacity / kSegmentSlots) +
                  sizeof(uint32_t) * 2 * capacity;
    auto* index = static_cast<NameIndex*>(AllocateCell(size, CellType::kLeaf));
    std::memset(static_cast<void*>(index), 0, size);
    index->capacity = capacity;
    return index;
}

void IndexNameChain(NameIndex* index, PropertySegment* chain, uint32_t names) {
    for (PropertySegment* segment = chain; segment && index->count < names; segment = segment->next) {
        for (int slot = 0; slot < kSegmentSlots && index->count < names; ++slot) {
            AppendIndexedName(index, segment->Name(slot), segment);
        }
    }
}

int64_t FindIndexedName(const NameIndex* index, const InternedName* name) {
    uint32_t slot = index->Slots()[ProbeFor(index, name)];
    return slot ? static_cast<int64_t>((slot & kPositionMask) - 1) : -1;
}

void AppendIndexedName(NameIndex* index, const InternedName* name, PropertySegment* segment) {
    if (index->count % kSegmentSlots == 0) index->Segments()[index->count / kSegmentSlots] = segment;
    InsertSlot(index, name, index->count);
    index->count += 1;
}

void RemoveIndexedName(NameIndex* index, const InternedName* name, uint32_t position) {
    // Backward-shift deletion while the chain still holds every name where
    // its slot says: later slots of the probe run move up into the hole
    // unless their home lies cyclically after it.
    const uint32_t mask = SlotCount(index) - 1;
    uint32_t* slots = index->Slots();
    uint32_t hole = ProbeFor(index, name);
    for (uint32_t next = (hole + 1) & mask; slots[next]; next = (next + 1) & mask) {
        uint32_t home = HomeSlot(index, NameHash(NameAtPosition(index, (slots[next] & kPositionMask) - 1)));
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            slots[hole] = slots[next];
            hole = next;
        }
    }
    slots[hole] = 0;
    index->count -= 1;
    if (position == index->count) return;
    for (uint32_t at = 0; at <= mask; ++at) {
        if (slots[at] && (slots[at] & kPositionMask) - 1 > position) slots[at] -= 1;
    }
}

}  // namespace velka
