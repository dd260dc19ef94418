#pragma once

#include <cstdint>

#include "ecmascript/objects/property_segment.h"

namespace velka {

struct InternedName;

// Where recent name lookups found their property: one entry per (table,
// name) hash, checked against the slot's key before use, so an entry whose
// slot moved or was emptied only misses. Slots are never reused by another
// table without a collection in between, which clears the cache, and a
// table that changes its layout empties the slots it leaves.
struct NameSlotCache {
    struct Entry {
        const void* table;
        const InternedName* name;
        PropertySegment* segment;
        int32_t slot;

        // Whether the entry still tells where `owner` keeps its own
        // property `name`: the slot's key is still that name.
        bool Holds(const void* owner, const InternedName* wanted) const {
            return table == owner && name == wanted && segment->HoldsName(slot, wanted);
        }
    };
    static constexpr uint32_t kEntries = 512;

    Entry& EntryFor(const void* table, const InternedName* name) {
        auto a = reinterpret_cast<uintptr_t>(table);
        auto b = reinterpret_cast<uintptr_t>(name);
        return entries[((a >> 4) ^ (b >> 3) ^ (b >> 12)) & (kEntries - 1)];
    }
    void Clear() {
        for (Entry& entry : entries) entry = Entry{};
    }

    Entry entries[kEntries] = {};
};

}  // namespace velka
