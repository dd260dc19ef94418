/*
 * Keeps each value once, ordered by its last move to the end, by scanning the list linearly before
 * every insertion or removal.
 */
#include "core/memory/id_list.h"

#include <new>

#include "core/status.h"

namespace velka {

IdList::~IdList() {
    DeleteAll();
}

IdLink* IdList::Find(std::uintptr_t value) const {
    for (ListLink* link = First(); link; link = link->Next()) {
        auto* entry = static_cast<IdLink*>(link);
        if (entry->value == value) return entry;
    }
    return nullptr;
}

int IdList::MoveToEnd(std::uintptr_t value) {
    IdLink* entry = Find(value);
    if (entry) {
        // The existing entry is reused, so moving a known value allocates nothing and cannot fail.
        entry->Unlink();
    } else {
        entry = new (std::nothrow) IdLink(value);
        if (!entry) return kStatusOutOfMemory;
    }
    entry->AppendTo(this);
    return kStatusOk;
}

void IdList::Remove(std::uintptr_t value) {
    if (IdLink* entry = Find(value)) {
        entry->Unlink();
        delete entry;
    }
}

}  // namespace velka
