#pragma once

#include <cstdint>

namespace velka {

struct InternedName;
struct PropertySegment;

// The index of the name chain of a property table in the split layout: a
// directory of the chain's segments (the n-th name is in segment n / 4, slot
// n % 4) and an open-addressing hash table of 32-bit slots keyed by the
// name's address (cells do not move). A slot holds the name's position in
// insertion order plus one, and some bits of its hash so that most probes
// for another name end without reading the chain. With room for `capacity`
// names (a power of two) the hash table has 2 * capacity slots, so it is at
// most half full: about ten bytes a name in all.
//
// The index is one leaf cell: the collector does not trace it (the chain
// holds the names and the segments), so the table only marks it.
struct NameIndex {
    uint32_t capacity;
    uint32_t count;

    PropertySegment** Segments() { return reinterpret_cast<PropertySegment**>(this + 1); }
    PropertySegment* const* Segments() const { return reinterpret_cast<PropertySegment* const*>(this + 1); }
    uint32_t* Slots() { return reinterpret_cast<uint32_t*>(Segments() + capacity / 4); }
    const uint32_t* Slots() const { return reinterpret_cast<const uint32_t*>(Segments() + capacity / 4); }
    bool HasRoom() const { return count < capacity; }
    // The segment that holds the n-th name (n below count).
    PropertySegment* SegmentOf(uint32_t n) const { return Segments()[n / 4]; }
};

// An empty index with room for more than `names` names; out of memory throws.
NameIndex* NewNameIndex(uint32_t names);
// Indexes the first `names` names of a chain into an empty index.
void IndexNameChain(NameIndex* index, PropertySegment* chain, uint32_t names);
// The position of a name in insertion order, or -1 when it is not indexed.
int64_t FindIndexedName(const NameIndex* index, const InternedName* name);
// Adds the name stored as the count-th name, in segment (which starts a new
// directory entry when count is a multiple of four); needs room.
void AppendIndexedName(NameIndex* index, const InternedName* name, PropertySegment* segment);
// Removes the name at `position`; the names after it have moved one place
// down in the chain, and so do their positions here. A segment left empty at
// the end drops out of the directory with the count.
void RemoveIndexedName(NameIndex* index, const InternedName* name, uint32_t position);

}  // namespace velka
