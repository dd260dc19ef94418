#pragma once

#include "core/containers/list_head.h"

namespace velka {

class ConnectionBase;

// The global list of protocol-chain objects that were to be deleted while a
// call ran in them; the deferred-deletion pass deletes each once it is safe.
// Core start-up creates it and core shut-down destroys it (the objects still
// on it are not deleted).
class DeferredDeleteList : public ListHead {
public:
    ~DeferredDeleteList() override;

    // Queues the object unless it already waits; nothing when no entry can
    // be had (the pool reports the lack of memory).
    void Add(ConnectionBase* object);
    // Deletes every waiting object that is safe now; frees the entries of
    // deleted objects when no pass is running further out.
    void ProcessPass();
    // An object deleted by other means leaves the list.
    void Forget(const ConnectionBase* object);
    // Entries still waiting.
    int CountWaiting() const;
};

inline DeferredDeleteList* GlobalDeferredDeleteList = nullptr;

void CreateDeferredDeleteList();
void DestroyDeferredDeleteList();

// Raised around every deletion that a pass of the deferred-deletion list or
// of the pending-socket list makes: while it is above 0 list entries are
// only marked, never freed, so that no pass frees an entry that a pass
// further out still walks.
inline int GlobalDeletionPassDepth = 0;

}  // namespace velka
