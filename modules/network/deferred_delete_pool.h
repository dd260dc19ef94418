#pragma once

#include "core/messages/object_pool.h"

namespace velka {

// An entry of the protocol chain's list of objects waiting for deletion.
//
// Stand-in: the entry's fields arrive with the deferred-deletion list of the
// network protocols; until then the pool only keeps its reserve.
class DeferredDeleteEntry : public PooledRecord {};

// Entries of the deferred-deletion list, from the heap or, when it fails,
// from a reserve of 100 (made by core start-up).
class DeferredDeletePool : public ObjectPool<DeferredDeleteEntry> {};

inline DeferredDeletePool* GlobalDeferredDeletePool = nullptr;

}  // namespace velka
