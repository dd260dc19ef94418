#pragma once

#include "core/messages/object_pool.h"

namespace velka {

class ConnectionBase;

// An entry of the list of protocol-chain objects waiting for deletion.
class DeferredDeleteEntry : public PooledRecord {
public:
    // Waiting for its object to be safe to delete, or done with it.
    static constexpr int kWaiting = 1;
    static constexpr int kDeleted = 2;

    ConnectionBase* object = nullptr;
    int state = 0;
};

// Entries of the deferred-deletion list, from the heap or, when it fails,
// from a reserve of 100 (made by core start-up).
class DeferredDeletePool : public ObjectPool<DeferredDeleteEntry> {};

inline DeferredDeletePool* GlobalDeferredDeletePool = nullptr;

}  // namespace velka
