#pragma once

#include <cstdint>

namespace velka {

struct InternedName;
struct PointerArray;
struct PropertySegment;

// The name index of a table in the split layout: a hash table of (name,
// segment) pairs keyed by the name's address (cells do not move), with
// linear probing and at most half of the pairs in use, so that adding,
// finding and removing a name take constant time however many there are.
// The array's count is twice the number of names; its pairs are not traced
// (the names and segments are reachable through the name chain).
// An empty index with room for at least `names` names; out of memory throws.
PointerArray* NewNameIndex(uint32_t names);
// The segment that holds the name, or null.
PropertySegment* NameIndexSegment(const PointerArray* index, const InternedName* name);
// Points the name's pair at another segment; the name must be in the index.
void RepointNameIndex(PointerArray* index, const InternedName* name, PropertySegment* segment);
// Whether one more name fits without growing.
bool NameIndexHasRoom(const PointerArray* index);
// A copy with twice the room; out of memory throws.
PointerArray* GrowNameIndex(const PointerArray* index);
// Adds a name that is not in the index yet; there must be room.
void AddToNameIndex(PointerArray* index, const InternedName* name, PropertySegment* segment);
// Removes a name that is in the index.
void RemoveFromNameIndex(PointerArray* index, const InternedName* name);

}  // namespace velka
