/*
 * Stores the properties of an object in segments of four slots, each under an interned name or an
 * integer index. A small table is linear: both kinds share one chain that starts in the root. When
 * an addition makes that chain longer than three segments, ConvertToSplit separates the kinds:
 * names get a chain with a hash index, indexes an ascending chain with a directory, and the root
 * then only points to these four cells. FindIndex reports the position that InsertIndexAt expects,
 * and name lookups go through a cache in the engine state. Chains are kept without gaps, so a
 * search may stop at the first free slot.
 */
#include "ecmascript/objects/property_table.h"

#include <cstring>
#include <utility>

#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/name_index.h"
#include "ecmascript/objects/pointer_array.h"

namespace velka {

namespace {

// A linear chain never holds more than three segments.
constexpr int kLinearSegments = 3;
// The addition that triggers a conversion has already linked a fourth segment, so ConvertToSplit
// must have room for (3 + 1) * 4 = 16 entries.
constexpr int kLargestLinearEntries = (kLinearSegments + 1) * kSegmentSlots;

// The n-th name (or index, with indexes) of a table in the linear layout,
// where names and indexes share one chain of segments.
bool LinearEntryAt(const PropertySegment* root, uint32_t n, bool indexes, PropertySlot* out) {
    uint32_t position = 0;
    for (auto* segment = const_cast<PropertySegment*>(root); segment; segment = segment->next) {
        for (int slot = 0; slot < kSegmentSlots; ++slot) {
            if (segment->IsFree(slot)) return false;
            // Only entries of the wanted kind are counted: in a chain of a, 5, b, 7, n = 1 finds b
            // among the names and 7 among the indexes.
            if (segment->IsIndex(slot) != indexes) continue;
            if (position == n) {
                *out = {segment, slot, position};
                return true;
            }
            ++position;
        }
    }
    return false;
}

PropertySegment* LastSegment(PropertySegment* segment) {
    while (segment->next) segment = segment->next;
    return segment;
}

// Packs tag, key kind and attributes into the slot's byte: an object (tag 6) under an index with
// no attributes gives 6 << 5 | 8 = 0xC8. The mask keeps request bits such as kAttributeOverwrite
// out of the tag.
uint8_t SlotAttributes(unsigned attributes, ScriptValue value, bool index) {
    return static_cast<uint8_t>((static_cast<unsigned>(value.tag) << kSlotTagShift) |
                                (attributes & kAttributeMask) | (index ? kSlotIndexKey : 0));
}

// Rounds up: 5 entries need (5 + 3) / 4 = 2 segments, and 0 need none.
uint32_t SegmentsFor(uint32_t entries) {
    return (entries + kSegmentSlots - 1) / kSegmentSlots;
}

PropertySegment* DirectoryEntry(const PointerArray* directory, uint32_t d) {
    return static_cast<PropertySegment*>(directory->Items()[d]);
}

}  // namespace

PropertyTable::PropertyTable() : root_{} {}

// In the split layout words 0 to 3 hold the name index, the name chain, the directory and the
// index chain. A null cell clears only the in-use bit; the layout bit is written either way, so
// dropping a part does not turn the table back into a linear one.
void PropertyTable::SetRootWord(int word, const void* cell) {
    root_.payloads[word] = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cell));
    root_.attributes[word] = kRootSplitLayout | (cell ? kRootWordInUse : 0);
}

// A cache hit needs neither a chain walk nor a hash probe. The position in the result is 0 on both
// paths, so it is not the rank of the name.
bool PropertyTable::FindListedName(const InternedName* name, PropertySlot* out) const {
    const NameSlotCache::Entry& cached = EngineState().name_slots.EntryFor(this, name);
    if (cached.Holds(this, name)) {
        *out = {cached.segment, cached.slot, 0};
        return true;
    }
    return FindUncachedName(name, out);
}

// Turns a found slot into its number counted from the start of the chain, or -1. In the split
// layout the slot fixes the position modulo four, so slot 2 tries names 2, 6, 10 and so on. In the
// linear layout indexes that stand before the name count as well.
int32_t PropertyTable::PlaceOf(const PropertySlot& found) const {
    if (IsSplit()) {
        const NameIndex* index = Names();
        // The search below takes time in proportion to the number of names, so larger tables get
        // no place at all.
        if (!index || index->count > kMostPlacedNames) return -1;
        for (uint32_t n = static_cast<uint32_t>(found.slot); n < index->count; n += kSegmentSlots) {
            if (index->SegmentOf(n) == found.segment) return static_cast<int32_t>(n);
        }
        return -1;
    }
    int32_t place = found.slot;
    for (const PropertySegment* segment = &root_; segment; segment = segment->next) {
        if (segment == found.segment) return place;
        place += kSegmentSlots;
    }
    return -1;
}

// Only a found name is remembered. It replaces whatever entry had the same cache hash, possibly
// one of another table; a miss leaves that entry alone.
bool PropertyTable::FindUncachedName(const InternedName* name, PropertySlot* out) const {
    if (!FindNameInSegments(reinterpret_cast<uintptr_t>(name), out)) return false;
    EngineState().name_slots.EntryFor(this, name) = {this, name, out->segment, out->slot};
    return true;
}

bool PropertyTable::FindNameInSegments(uintptr_t key, PropertySlot* out) const {
    if (!IsSplit()) {
        for (auto* segment = const_cast<PropertySegment*>(&root_); segment; segment = segment->next) {
            for (int slot = 0; slot < kSegmentSlots; ++slot) {
                // The kind is tested along with the key, because an integer index may have the
                // same bits as the address of a name.
                if (segment->keys[slot] == key && !segment->IsIndex(slot)) {
                    *out = {segment, slot, 0};
                    return true;
                }
                if (segment->IsFree(slot)) return false;
            }
        }
        return false;
    }
    const NameIndex* index = Names();
    if (!index) return false;
    int64_t position = FindIndexedName(index, reinterpret_cast<const InternedName*>(key));
    if (position < 0) return false;
    *out = {index->SegmentOf(static_cast<uint32_t>(position)), static_cast<int>(position % kSegmentSlots), 0};
    return true;
}

// On a miss the position is still the number of indexes below the wanted one, which is where
// InsertIndexAt must put it; the segment may be null. With 2, 5 and 9 stored, looking for 7
// answers false and position 2.
bool PropertyTable::FindIndex(uint32_t index, PropertySlot* out) const {
    if (!IsSplit()) {
        uint32_t position = 0;
        for (auto* segment = const_cast<PropertySegment*>(&root_); segment; segment = segment->next) {
            for (int slot = 0; slot < kSegmentSlots; ++slot) {
                if (segment->IsFree(slot)) {
                    *out = {segment, slot, position};
                    return false;
                }
                if (!segment->IsIndex(slot)) continue;
                if (segment->Index(slot) >= index) {
                    *out = {segment, slot, position};
                    return segment->Index(slot) == index;
                }
                ++position;
            }
        }
        *out = {nullptr, 0, position};
        return false;
    }
    *out = {nullptr, 0, 0};
    const PointerArray* directory = Directory();
    if (!directory) return false;
    // The last segment whose first key is not above the wanted index. A
    // run of indices with no gap from the first one f has index i in
    // segment (i - f) / 4, and appending looks in the last segment: both
    // guesses are tried first and kept when they pass the same test as the
    // bisection (an index below f fails it).
    uint32_t low = 0;
    uint32_t high = directory->count;
    // With f = 10, index 19 guesses segment 2, which holds 18 to 21 in a run without gaps. An
    // index below f wraps around to a large unsigned value, so the guess must be compared with
    // high before the directory is read.
    uint32_t guess = (index - IndexChain()->Index(0)) / kSegmentSlots;
    if (guess < high && DirectoryEntry(directory, guess)->Index(0) <= index &&
        (guess + 1 == high || DirectoryEntry(directory, guess + 1)->Index(0) > index)) {
        low = high = guess + 1;
    } else if (high > 0 && DirectoryEntry(directory, high - 1)->Index(0) <= index) {
        low = high;
    }
    // Segments before low start at or below the index, those from high on start above it. First
    // keys 0, 4 and 20 with index 9 end at low = 2, so segment 1 is the only one that can hold it.
    // An accepted guess has low equal to high and skips the loop.
    while (low < high) {
        uint32_t middle = (low + high) / 2;
        if (DirectoryEntry(directory, middle)->Index(0) <= index) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // The index is below all stored ones, and the result already says position 0.
    if (low == 0) return false;
    uint32_t d = low - 1;
    PropertySegment* segment = DirectoryEntry(directory, d);
    for (int slot = 0; slot < kSegmentSlots; ++slot) {
        if (segment->IsFree(slot) || segment->Index(slot) >= index) {
            *out = {segment, slot, d * kSegmentSlots + slot};
            return !segment->IsFree(slot) && segment->Index(slot) == index;
        }
    }
    *out = {nullptr, 0, (d + 1) * kSegmentSlots};
    // This segment is full of smaller indexes, so the index belongs at the start of the next one.
    // After the last segment that position is the directory count times four.
    return false;
}

bool PropertyTable::NameAt(uint32_t n, PropertySlot* out) const {
    if (!IsSplit()) return LinearEntryAt(&root_, n, false, out);
    const NameIndex* index = Names();
    if (!index || n >= index->count) return false;
    *out = {index->SegmentOf(n), static_cast<int>(n % kSegmentSlots), n};
    return true;
}

// In the split layout all index segments but the last are full, so n / 4 and n % 4 lead straight
// to the entry.
bool PropertyTable::IndexAt(uint32_t n, PropertySlot* out) const {
    if (!IsSplit()) return LinearEntryAt(&root_, n, true, out);
    const PointerArray* directory = Directory();
    if (!directory || n / kSegmentSlots >= directory->count) return false;
    PropertySegment* segment = DirectoryEntry(directory, n / kSegmentSlots);
    int slot = static_cast<int>(n % kSegmentSlots);
    if (segment->IsFree(slot)) return false;
    *out = {segment, slot, n};
    return true;
}

uint32_t PropertyTable::CountNames() const {
    if (IsSplit()) return Names() ? Names()->count : 0;
    uint32_t count = 0;
    for (const PropertySegment* segment = &root_; segment; segment = segment->next) {
        for (int slot = 0; slot < kSegmentSlots && !segment->IsFree(slot); ++slot) {
            if (!segment->IsIndex(slot)) ++count;
        }
    }
    return count;
}

uint32_t PropertyTable::CountIndexes() const {
    if (IsSplit()) {
        const PointerArray* directory = Directory();
        if (!directory || directory->count == 0) return 0;
        // Only the last segment can be partly filled: three segments with two slots used in the
        // last give 2 * 4 + 2 = 10.
        return (directory->count - 1) * kSegmentSlots +
               DirectoryEntry(directory, directory->count - 1)->UsedSlots();
    }
    uint32_t count = 0;
    for (const PropertySegment* segment = &root_; segment; segment = segment->next) {
        for (int slot = 0; slot < kSegmentSlots && !segment->IsFree(slot); ++slot) {
            if (segment->IsIndex(slot)) ++count;
        }
    }
    return count;
}

int PropertyTable::ChainLength() const {
    int length = 0;
    for (const PropertySegment* segment = &root_; segment; segment = segment->next) ++length;
    return length;
}

void PropertyTable::StoreEntry(PropertySegment* segment, int slot, const Entry& entry) {
    segment->attributes[slot] = entry.attributes;
    segment->keys[slot] = entry.key;
    segment->payloads[slot] = entry.payload;
}

// The entry is stored before the length is tested, so that the conversion takes it along. With
// three full segments, the 13th entry opens a fourth and the table becomes split.
void PropertyTable::AppendLinear(const Entry& entry) {
    PropertySegment* last = LastSegment(&root_);
    int slot = last->UsedSlots();
    if (slot == kSegmentSlots) {
        last->next = NewPropertySegment();
        last = last->next;
        slot = 0;
    }
    StoreEntry(last, slot, entry);
    if (ChainLength() > kLinearSegments) ConvertToSplit();
}

// A short path for a name without attributes, open only while the root is the whole table and has
// a free slot. False means that nothing was changed. It does not look for the name, so the caller
// must know that it is absent.
bool PropertyTable::AddNameInRoot(InternedName* name, ScriptValue value) {
    if (IsSplit() || root_.next) return false;
    int slot = root_.UsedSlots();
    if (slot == kSegmentSlots) return false;
    StoreEntry(&root_, slot, {SlotAttributes(0, value, false), reinterpret_cast<uintptr_t>(name), value.payload});
    root_.name_filter |= NameFilterBit(name);
    return true;
}

// Adds without looking for the name: one that is already present would get a second slot, so the
// caller must have ruled that out.
void PropertyTable::AddName(InternedName* name, unsigned attributes, ScriptValue value) {
    const Entry entry{SlotAttributes(attributes, value, false), reinterpret_cast<uintptr_t>(name),
                      value.payload};
    if (!IsSplit()) {
        AppendLinear(entry);
        // A table that became split keeps no filter (its names are hashed).
        if (!IsSplit()) root_.name_filter |= NameFilterBit(name);
        return;
    }
    // Everything that can fail is allocated before the table changes.
    if (!Names()) {
        PropertySegment* chain = NewPropertySegment();
        // Both cells exist before either root word is set, so running out of memory cannot leave a
        // chain without its index.
        NameIndex* index = NewNameIndex(0);
        SetRootWord(0, index);
        SetRootWord(1, chain);
    }
    if (!Names()->HasRoom()) {
        // The new capacity is above the count passed in: a full index of 8 names is replaced by
        // one for 16, filled again from the chain.
        NameIndex* grown = NewNameIndex(Names()->count);
        IndexNameChain(grown, NameChain(), Names()->count);
        SetRootWord(0, grown);
    }
    NameIndex* index = Names();
    PropertySegment* last = index->count ? index->SegmentOf(index->count - 1) : NameChain();
    int slot = static_cast<int>(index->count % kSegmentSlots);
    // A count that is a nonzero multiple of four means that the last segment is full. At count 0
    // the chain can still have its empty first segment, which is used again.
    if (slot == 0 && index->count > 0) {
        last->next = NewPropertySegment();
        last = last->next;
    }
    StoreEntry(last, slot, entry);
    AppendIndexedName(index, name, last);
}

// Puts the entry into the slot and carries the displaced one to the next slot until a free one
// takes it. Putting 5 at slot 1 of 3, 7, 9 leaves 3, 5, 7, 9. The spare is linked only when the
// chain is full to its end, which the result true reports; it may be null only if a free slot lies
// ahead.
bool PropertyTable::ShiftInsert(PropertySegment* segment, int slot, Entry entry, PropertySegment* spare) {
    for (;;) {
        bool was_free = segment->IsFree(slot);
        std::swap(segment->attributes[slot], entry.attributes);
        std::swap(segment->keys[slot], entry.key);
        std::swap(segment->payloads[slot], entry.payload);
        if (was_free) return false;
        if (++slot == kSegmentSlots) {
            if (!segment->next) {
                segment->next = spare;
                spare->attributes[0] = entry.attributes;
                spare->keys[0] = entry.key;
                spare->payloads[0] = entry.payload;
                return true;
            }
            segment = segment->next;
            slot = 0;
        }
    }
}

// The position must be the number of stored indexes below the new one, as FindIndex reports it,
// and the index must be absent; neither is checked here, and a wrong position would break the
// ascending order.
void PropertyTable::InsertIndexAt(uint32_t position, uint32_t index, unsigned attributes, ScriptValue value) {
    const Entry entry{SlotAttributes(attributes, value, true), index, value.payload};
    if (!IsSplit()) {
        PropertySegment* last = LastSegment(&root_);
        // When the last slot is taken, any insertion pushes one entry past the end. The segment
        // for it is allocated before entries move, so a failure here leaves them in place.
        PropertySegment* spare = last->IsFree(kSegmentSlots - 1) ? nullptr : NewPropertySegment();
        uint32_t seen = 0;
        PropertySegment* segment = &root_;
        int slot = 0;
        // The first free slot, or the slot of the position-th index.
        for (;; ++slot) {
            if (slot == kSegmentSlots) {
                if (!segment->next) break;
                segment = segment->next;
                slot = 0;
            }
            if (segment->IsFree(slot)) break;
            // Names are stepped over without being counted, and those after the new index move
            // along with it. Inserting 5 at position 1 into a, 3, b, 7 gives a, 3, b, 5, 7.
            if (segment->IsIndex(slot) && seen++ == position) break;
        }
        // The whole chain is full and has no index at that position, so the entry opens the spare,
        // which is not null in this case.
        if (slot == kSegmentSlots) {
            segment->next = spare;
            segment = spare;
            slot = 0;
        }
        ShiftInsert(segment, slot, entry, spare);
        if (ChainLength() > kLinearSegments) ConvertToSplit();
        return;
    }
    PointerArray* directory = Directory();
    if (!directory) {
        directory = NewPointerArray(4);
        PropertySegment* chain = NewPropertySegment();
        chain->attributes[0] = entry.attributes;
        chain->keys[0] = entry.key;
        chain->payloads[0] = entry.payload;
        directory->Items()[directory->count++] = chain;
        SetRootWord(2, directory);
        SetRootWord(3, chain);
        return;
    }
    PropertySegment* last = DirectoryEntry(directory, directory->count - 1);
    bool last_full = !last->IsFree(kSegmentSlots - 1);
    // The directory will need an entry for the spare, so it grows before any index is shifted.
    if (last_full && directory->count == directory->capacity) {
        directory = GrowPointerArray(directory);
        SetRootWord(2, directory);
    }
    PropertySegment* spare = last_full ? NewPropertySegment() : nullptr;
    uint32_t d = position / kSegmentSlots;
    bool appended;
    // The index goes after a full last segment. The spare is linked by hand here, and ShiftInsert,
    // finding its first slot free, would report false, so appended is set separately.
    if (d == directory->count) {
        last->next = spare;
        ShiftInsert(spare, 0, entry, nullptr);
        appended = true;
    } else {
        appended = ShiftInsert(DirectoryEntry(directory, d), static_cast<int>(position % kSegmentSlots),
                               entry, spare);
    }
    // Shifting moves entries but not segments, so the existing directory entries stay right and
    // only the spare is added at the end.
    if (appended) directory->Items()[directory->count++] = spare;
}

bool PropertyTable::LinearHoldsIndexFrom(uint32_t index) const {
    // The last index of each segment is the highest it holds, so only that
    // one is compared.
    for (const PropertySegment* segment = &root_; segment; segment = segment->next) {
        for (int slot = segment->UsedSlots(); slot-- > 0;) {
            if (!segment->IsIndex(slot)) continue;
            if (segment->Index(slot) >= index) return true;
            break;
        }
    }
    return false;
}

// Adds an index that is above all stored ones, without a search through the table. False means
// that an equal or higher one exists and nothing was changed.
bool PropertyTable::AppendIndex(uint32_t index, unsigned attributes, ScriptValue value) {
    if (!IsSplit()) {
        // Indices ascend among the entries, and an appended one goes after
        // every entry, as InsertIndexAt places an index above all others.
        // Entries fill the chain from its start: the free slots are the
        // last segment's. When the last entry is an index (an array being
        // filled), it is the highest.
        PropertySegment* last = LastSegment(&root_);
        int used = last->UsedSlots();
        if (used > 0 && last->IsIndex(used - 1) ? last->Index(used - 1) >= index : LinearHoldsIndexFrom(index)) {
            return false;
        }
        if (used < kSegmentSlots) {
            last->attributes[used] = SlotAttributes(attributes, value, true);
            last->keys[used] = index;
            last->payloads[used] = value.payload;
            return true;
        }
        // The last segment is full, so this opens a new one and may turn the table into a split
        // one.
        AppendLinear({SlotAttributes(attributes, value, true), index, value.payload});
        return true;
    }
    uint32_t position = 0;
    if (const PointerArray* directory = Directory(); directory && directory->count > 0) {
        PropertySegment* last = DirectoryEntry(directory, directory->count - 1);
        int used = last->UsedSlots();
        // Removal drops segments that become empty, so the last one has at least one index and
        // used - 1 is a valid slot.
        if (last->Index(used - 1) >= index) return false;
        if (used < kSegmentSlots) {
            // The last segment has room: the index takes its next slot.
            last->attributes[used] = SlotAttributes(attributes, value, true);
            last->keys[used] = index;
            last->payloads[used] = value.payload;
            return true;
        }
        // Divided by four this equals the directory count, which InsertIndexAt takes as an append.
        // Without a directory the position stays 0 and InsertIndexAt creates the index part.
        position = directory->count * kSegmentSlots;
    }
    InsertIndexAt(position, index, attributes, value);
    return true;
}

// Moves each later entry one slot down, across segment borders, and clears the slot left over at
// the end. Removing b from a, b, c, d and a second segment with e gives a, c, d, e; the second
// segment is then unlinked and returned, so that the caller can shorten its directory.
PropertySegment* PropertyTable::CloseGap(PropertySegment* first, PropertySegment* segment, int slot) {
    for (;;) {
        PropertySegment* next_segment = segment;
        int next_slot = slot + 1;
        if (next_slot == kSegmentSlots) {
            next_segment = segment->next;
            next_slot = 0;
        }
        if (!next_segment || next_segment->IsFree(next_slot)) {
            segment->Clear(slot);
            break;
        }
        segment->attributes[slot] = next_segment->attributes[next_slot];
        segment->keys[slot] = next_segment->keys[next_slot];
        segment->payloads[slot] = next_segment->payloads[next_slot];
        segment = next_segment;
        slot = next_slot;
    }
    // The first segment stays even when it is empty, since the table still refers to it.
    if (slot != 0 || segment == first) return nullptr;
    PropertySegment* previous = first;
    while (previous->next != segment) previous = previous->next;
    previous->next = nullptr;
    return segment;
}

// The table stays split; the next index added builds a new directory and chain.
void PropertyTable::DropIndexPart() {
    SetRootWord(2, nullptr);
    SetRootWord(3, nullptr);
}

void PropertyTable::RemoveSlot(const PropertySlot& found) {
    if (!IsSplit()) {
        CloseGap(&root_, found.segment, found.slot);
        return;
    }
    if (!found.segment->IsIndex(found.slot)) {
        NameIndex* index = Names();
        const InternedName* name = found.segment->Name(found.slot);
        // The hash index must be updated before the chain: its deletion reads the names of
        // neighbouring slots at their old positions, which CloseGap changes. The position is
        // looked up here because a found name may carry 0 instead.
        RemoveIndexedName(index, name, static_cast<uint32_t>(FindIndexedName(index, name)));
        CloseGap(NameChain(), found.segment, found.slot);
        return;
    }
    // Entries move down, so only the last segment can become empty, and lowering the count drops
    // just its directory entry.
    if (CloseGap(IndexChain(), found.segment, found.slot)) Directory()->count -= 1;
    // CloseGap does not report an emptied first segment, so the removal of the last remaining
    // index is noticed here.
    if (IndexChain()->IsFree(0)) DropIndexPart();
}

// Removes the indexes at or above the bound and leaves names alone.
void PropertyTable::RemoveIndicesFrom(uint32_t bound) {
    if (!IsSplit()) {
        PropertySlot found;
        // Going down from the highest index keeps the ranks of the others valid. With 1, 4, 8 and
        // bound 4, first 8 and then 4 are removed, and 1 ends the loop.
        for (uint32_t count = CountIndexes(); count > 0 && IndexAt(count - 1, &found); --count) {
            if (found.segment->Index(found.slot) < bound) break;
            RemoveSlot(found);
        }
        return;
    }
    PointerArray* directory = Directory();
    if (!directory) return;
    bool reached_bound = false;
    // Whatever follows a removed index is removed too, so slots are cleared from the end and
    // nothing has to be shifted.
    while (directory->count > 0 && !reached_bound) {
        uint32_t d = directory->count - 1;
        PropertySegment* segment = DirectoryEntry(directory, d);
        for (int slot = kSegmentSlots - 1; slot >= 0; --slot) {
            if (segment->IsFree(slot)) continue;
            if (segment->Index(slot) < bound) {
                reached_bound = true;
                break;
            }
            segment->Clear(slot);
        }
        if (!segment->IsFree(0)) break;
        // The chain has to end at the same segment as the directory, because later appends link
        // onto the directory's last one.
        if (d > 0) DirectoryEntry(directory, d - 1)->next = nullptr;
        directory->count -= 1;
    }
    if (directory->count == 0) DropIndexPart();
}

void PropertyTable::ConvertToSplit() {
    // The lookup caches may still point into the linear chain: its root is
    // emptied below, the segments kept hold their own entries again, and
    // those left over lose their keys, so that such an entry only misses.
    Entry entries[kLargestLinearEntries];
    uint32_t count = 0;
    uint32_t names = 0;
    for (const PropertySegment* segment = &root_; segment; segment = segment->next) {
        for (int slot = 0; slot < kSegmentSlots && !segment->IsFree(slot); ++slot) {
            // The entries are copied out because compacting the kept kind overwrites the slots
            // they come from.
            entries[count++] = {segment->attributes[slot], segment->keys[slot], segment->payloads[slot]};
            if (!segment->IsIndex(slot)) ++names;
        }
    }
    const uint32_t indices = count - names;
    // The more numerous kind stays in the old segments, and names stay on a tie. With 7 names and
    // 6 indexes the names stay, and the indexes need two new segments.
    const bool keep_names = indices == 0 || (names > 0 && names >= indices);
    const uint32_t moved = keep_names ? indices : names;

    // Allocate everything first, so that running out of memory leaves the
    // table as it was.
    PropertySegment* copy = NewPropertySegment();
    PropertySegment* new_chain[kLinearSegments + 1] = {};
    for (uint32_t i = 0; i < SegmentsFor(moved); ++i) new_chain[i] = NewPropertySegment();
    NameIndex* name_index = names ? NewNameIndex(names) : nullptr;
    // The directory has room for three more segments than it needs now: 6 indexes get a capacity
    // of 2 + 3 = 5.
    PointerArray* directory = indices ? NewPointerArray(SegmentsFor(indices) + 3) : nullptr;

    // The old chain now starts at the copy of the root and keeps one kind,
    // compacted in order; the other kind fills the new chain.
    *copy = root_;
    for (uint32_t i = 0; i + 1 < SegmentsFor(moved); ++i) new_chain[i]->next = new_chain[i + 1];
    PropertySegment* kept = copy;
    int kept_slot = 0;
    uint32_t moved_count = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Entry& entry = entries[i];
        bool is_name = !(entry.attributes & kSlotIndexKey);
        PropertySegment* target;
        int slot;
        if (is_name == keep_names) {
            if (kept_slot == kSegmentSlots) {
                // The copy took over the root's next pointer, so this walks on into the old
                // segments.
                kept = kept->next;
                kept_slot = 0;
            }
            target = kept;
            slot = kept_slot++;
        } else {
            target = new_chain[moved_count / kSegmentSlots];
            slot = static_cast<int>(moved_count++ % kSegmentSlots);
        }
        target->attributes[slot] = entry.attributes;
        target->keys[slot] = entry.key;
        target->payloads[slot] = entry.payload;
    }
    // Slots after the last kept entry may still hold old entries, which would otherwise count as
    // used.
    for (int slot = kept_slot; slot < kSegmentSlots; ++slot) kept->Clear(slot);
    for (PropertySegment* left = kept->next; left; left = left->next) {
        for (int slot = 0; slot < kSegmentSlots; ++slot) left->Clear(slot);
    }
    kept->next = nullptr;

    // This also drops the old chain pointer and the name filter. All four words then get the
    // layout bit, including those of a kind that has no entries and is not set below.
    root_ = PropertySegment{};
    for (uint8_t& attributes : root_.attributes) attributes = kRootSplitLayout;
    PropertySegment* name_chain = keep_names ? copy : new_chain[0];
    PropertySegment* index_chain = keep_names ? new_chain[0] : copy;
    if (names) {
        IndexNameChain(name_index, name_chain, names);
        SetRootWord(0, name_index);
        SetRootWord(1, name_chain);
    }
    if (indices) {
        SetRootWord(2, directory);
        SetRootWord(3, index_chain);
        for (PropertySegment* segment = index_chain; segment; segment = segment->next) {
            directory->Items()[directory->count++] = segment;
        }
    }
}

// A linear chain is short enough to be walked here. In the split layout the name index is a leaf
// and the directory's segments are all on the index chain, so both are only marked, while the two
// chains are pushed to be traced.
void PropertyTable::GcTrace() const {
    if (!IsSplit()) {
        TraceSegmentSlots(&root_);
        for (const PropertySegment* segment = root_.next; segment; segment = segment->next) {
            GcMarkOnly(segment);
            TraceSegmentSlots(segment);
        }
        return;
    }
    GcMarkOnly(Names());
    GcPush(NameChain());
    GcMarkOnly(Directory());
    GcPush(IndexChain());
}

}  // namespace velka
