#pragma once

#include <cstdint>

#include "ecmascript/objects/name_index.h"
#include "ecmascript/objects/pointer_array.h"
#include "ecmascript/objects/property_segment.h"
#include "ecmascript/values/script_value.h"

namespace velka {

struct InternedName;

// Where a property was found. position is, for indices, the number of own
// indices below the key (also where an absent one would be inserted).
struct PropertySlot {
    PropertySegment* segment = nullptr;
    int slot = 0;
    uint32_t position = 0;

    ScriptValue Value() const { return segment->Value(slot); }
    unsigned Attributes() const { return segment->Attributes(slot); }
};

// The properties of an object. Up to twelve live in a linear chain of at
// most three segments (the root inside the object and two more), names in
// insertion order and indices ascending among them. A table that would need
// a fourth segment converts once to the split layout: a name chain with a
// hashed index (name_index.h), and a chain of ascending indices with a
// directory of its segments searched by bisection. Names enumerate in
// insertion order in both layouts; finding, adding and enumerating a name
// take constant time in both.
class PropertyTable {
public:
    PropertyTable();

    bool IsSplit() const { return (root_.attributes[0] & kRootSplitLayout) != 0; }

    // Names get no position. A table in the linear layout answers that it
    // has no such name at once when the name's bit is clear in its filter:
    // a read that goes on to the prototypes then costs no search of the
    // object's own slots.
    bool FindName(const InternedName* name, PropertySlot* out) const {
        if (!IsSplit() && !(root_.name_filter & NameFilterBit(name))) return false;
        return FindListedName(name, out);
    }
    // Whether the table may hold the name: false when its filter refuses it.
    bool MayHoldName(const InternedName* name) const {
        return IsSplit() || (root_.name_filter & NameFilterBit(name)) != 0;
    }
    // The named property at a place: in the linear layout the n-th slot of
    // its chain, in the split layout the n-th name of its name chain. False
    // when that slot holds another key or is past the end. Places of a
    // found name are remembered by the interpreter.
    bool FindNameAtPlace(const InternedName* name, uint32_t place, PropertySlot* out) const {
        const PropertySegment* segment = &root_;
        if (IsSplit()) {
            const NameIndex* index = Names();
            segment = index && place < index->count ? index->SegmentOf(place) : nullptr;
        } else {
            for (uint32_t s = place / kSegmentSlots; s > 0 && segment; --s) segment = segment->next;
        }
        auto slot = static_cast<int>(place % kSegmentSlots);
        if (!segment || !segment->HoldsName(slot, name)) {
            return false;
        }
        *out = {const_cast<PropertySegment*>(segment), slot, 0};
        return true;
    }
    // The place of a found name, or -1 (a split table of more than
    // kMostPlacedNames names: finding the place would walk its directory).
    int32_t PlaceOf(const PropertySlot& found) const;
    static constexpr uint32_t kMostPlacedNames = 64;
    // Gives the position also when the index is absent.
    bool FindIndex(uint32_t index, PropertySlot* out) const;
    // Finds a present index only where an array dense from 0 keeps it in
    // the linear layout (after the length, its first name), or where a run
    // of indices with no gap keeps it in the split layout; false says
    // nothing of the others.
    bool FindDenseIndex(uint32_t index, PropertySlot* out) const {
        if (IsSplit()) return FindIndexInRun(index, out);
        uint32_t place = index + 1;
        const PropertySegment* segment = &root_;
        while (segment && place >= kSegmentSlots) {
            segment = segment->next;
            place -= kSegmentSlots;
        }
        auto slot = static_cast<int>(place);
        if (!segment || !segment->IsIndex(slot) || segment->Index(slot) != index) return false;
        *out = {const_cast<PropertySegment*>(segment), slot, 0};
        return true;
    }
    // FindIndex, without the position of a present index: looks first
    // where FindDenseIndex does.
    bool FindPresentIndex(uint32_t index, PropertySlot* out) const {
        return FindDenseIndex(index, out) || FindIndex(index, out);
    }
    // The n-th named property in insertion order, the n-th index ascending.
    bool NameAt(uint32_t n, PropertySlot* out) const;
    bool IndexAt(uint32_t n, PropertySlot* out) const;
    uint32_t CountNames() const;
    uint32_t CountIndexes() const;

    // Adding and removing may allocate segments and arrays; out of memory
    // throws before the table changes.
    void AddName(InternedName* name, unsigned attributes, ScriptValue value);
    // AddName of a name the table lacks, with no attributes, when AddName
    // would store it in a free slot of the root segment (a linear table of
    // that one segment): nothing is allocated. False, and nothing changed,
    // for any other table.
    bool AddNameInRoot(InternedName* name, ScriptValue value);
    void InsertIndexAt(uint32_t position, uint32_t index, unsigned attributes, ScriptValue value);
    // Adds an index above every index of the table, as InsertIndexAt at
    // the end would, without searching for the position; false (nothing
    // changed) when the table holds the index or one above it.
    bool AppendIndex(uint32_t index, unsigned attributes, ScriptValue value);
    void RemoveSlot(const PropertySlot& slot);
    void RemoveIndicesFrom(uint32_t bound);

    void GcTrace() const;

private:
    // The filter bit of a name: names are interned, so their addresses
    // tell them apart.
    static uint32_t NameFilterBit(const InternedName* name) {
        auto bits = reinterpret_cast<uintptr_t>(name);
        return 1u << (((bits >> 3) ^ (bits >> 8)) & 31);
    }
    // FindName once the filter lets the name through.
    bool FindListedName(const InternedName* name, PropertySlot* out) const;

    struct Entry {
        uint8_t attributes;
        uintptr_t key;
        uint64_t payload;
    };

    NameIndex* Names() const { return RootWord<NameIndex>(0); }
    PropertySegment* NameChain() const { return RootWord<PropertySegment>(1); }
    PointerArray* Directory() const { return RootWord<PointerArray>(2); }
    PropertySegment* IndexChain() const { return RootWord<PropertySegment>(3); }
    template <typename Cell>
    Cell* RootWord(int word) const {
        return reinterpret_cast<Cell*>(static_cast<uintptr_t>(root_.payloads[word]));
    }
    void SetRootWord(int word, const void* cell);
    // The segment of the split index chain that holds position p: every
    // segment but the last is full, so it is the (p / 4)-th, or none.
    PropertySegment* IndexSegmentAt(uint32_t position) const {
        const PointerArray* directory = Directory();
        uint32_t d = position / kSegmentSlots;
        if (!directory || d >= directory->count) return nullptr;
        return static_cast<PropertySegment*>(directory->Items()[d]);
    }
    // Split layout: the index where it stands when the indices from the
    // first one up to it have no gap (index - first places after the first).
    bool FindIndexInRun(uint32_t index, PropertySlot* out) const {
        const PropertySegment* chain = IndexChain();
        if (!chain) return false;
        // Below the first index the difference wraps to a place past the
        // chain, or to a slot that holds another index.
        uint32_t place = index - chain->Index(0);
        PropertySegment* segment = IndexSegmentAt(place);
        auto slot = static_cast<int>(place % kSegmentSlots);
        if (!segment || !segment->IsIndex(slot) || segment->Index(slot) != index) return false;
        *out = {segment, slot, place};
        return true;
    }

    // FindName past the lookup cache: searches the table and remembers
    // where the name was found.
    [[gnu::noinline]] bool FindUncachedName(const InternedName* name, PropertySlot* out) const;
    bool FindNameInSegments(uintptr_t key, PropertySlot* out) const;
    int ChainLength() const;
    // Linear layout: whether the table holds the index or one above it.
    bool LinearHoldsIndexFrom(uint32_t index) const;
    static void StoreEntry(PropertySegment* segment, int slot, const Entry& entry);
    // Stores the entry after the last one of the linear layout, converting
    // to the split layout when the chain grows too long.
    void AppendLinear(const Entry& entry);
    void ConvertToSplit();
    void DropIndexPart();
    // Shifts the slots from (segment, slot) one place towards the end and
    // stores the entry in the opened slot; spare is linked when the last
    // segment overflows. Answers whether spare was used.
    static bool ShiftInsert(PropertySegment* segment, int slot, Entry entry, PropertySegment* spare);
    // Closes the gap of a removed slot; answers the segment that was left
    // empty at the end of the chain (already unlinked), or null.
    PropertySegment* CloseGap(PropertySegment* first, PropertySegment* segment, int slot);

    PropertySegment root_;
};

}  // namespace velka
