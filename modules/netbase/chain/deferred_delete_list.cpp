/*
 * Holds chain objects that cannot be deleted yet and deletes them in later passes. Add makes an
 * entry waiting; ProcessPass or Forget marks it deleted and clears its object pointer, and a pass
 * at deletion depth 0 then unlinks and frees it. Because marking and freeing are separate steps, a
 * destructor can add, forget or start a further pass while an outer pass is still walking the
 * list.
 */
#include "netbase/chain/deferred_delete_list.h"

#include <new>

#include "netbase/chain/connection_base.h"
#include "netbase/chain/deferred_delete_pool.h"

namespace velka {

namespace {

DeferredDeleteEntry* NewEntry() {
    if (GlobalDeferredDeletePool) return GlobalDeferredDeletePool->Allocate();
    return NewOrNull<DeferredDeleteEntry>();
}

}  // namespace

DeferredDeleteList::~DeferredDeleteList() {
    DeleteAll();
}

void DeferredDeleteList::Add(ConnectionBase* object) {
    for (ListLink* link = First(); link; link = link->Next()) {
        auto* entry = static_cast<DeferredDeleteEntry*>(link);
        // Only waiting entries count as duplicates; a marked one has lost its object and merely
        // stays until it is freed.
        if (entry->object == object && entry->state == DeferredDeleteEntry::kWaiting) return;
    }
    DeferredDeleteEntry* entry = NewEntry();
    if (!entry) return;
    entry->object = object;
    entry->state = DeferredDeleteEntry::kWaiting;
    entry->AppendTo(this);
}

// The successor is read before an entry is handled: objects that the
// destructors queue are reached in the same pass unless the entry handled
// was the last.
void DeferredDeleteList::ProcessPass() {
    for (ListLink* link = First(); link;) {
        auto* entry = static_cast<DeferredDeleteEntry*>(link);
        link = link->Next();
        // An object that is not safe yet keeps its waiting entry for a later pass.
        if (entry->state == DeferredDeleteEntry::kWaiting && entry->object->SafeToDelete()) {
            // Marked and emptied before the delete, because the destructor can reach this list
            // again and must not find the object here.
            entry->state = DeferredDeleteEntry::kDeleted;
            ConnectionBase* object = entry->object;
            entry->object = nullptr;
            ++GlobalDeletionPassDepth;
            delete object;
            --GlobalDeletionPassDepth;
        }
        // This also frees entries that Forget or an inner pass only marked.
        if (entry->state == DeferredDeleteEntry::kDeleted && GlobalDeletionPassDepth == 0) {
            entry->Unlink();
            delete entry;
        }
    }
}

void DeferredDeleteList::Forget(const ConnectionBase* object) {
    for (ListLink* link = First(); link; link = link->Next()) {
        auto* entry = static_cast<DeferredDeleteEntry*>(link);
        if (entry->object == object) {
            entry->object = nullptr;
            entry->state = DeferredDeleteEntry::kDeleted;
        }
    }
}

int DeferredDeleteList::CountWaiting() const {
    int count = 0;
    for (ListLink* link = First(); link; link = link->Next())
        count += static_cast<DeferredDeleteEntry*>(link)->state == DeferredDeleteEntry::kWaiting;
    return count;
}

void CreateDeferredDeleteList() {
    if (!GlobalDeferredDeleteList) GlobalDeferredDeleteList = new (std::nothrow) DeferredDeleteList();
}

void DestroyDeferredDeleteList() {
    delete GlobalDeferredDeleteList;
    GlobalDeferredDeleteList = nullptr;
}

}  // namespace velka
