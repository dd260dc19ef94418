#pragma once

#include <cstdint>

#include "core/containers/list_head.h"

namespace velka {

class HostRecord;
class PendingSocketEntry;
class SocketConnection;

// The one list through which socket connections wait for a free connection
// (a connection limit is reached, or another connection looks their host
// up) and through which they are deleted once no call runs in them. The
// main window's 100 ms tick runs its three passes. Entries are appended, so
// the list is in the order of queuing.
class PendingSocketList : public ListHead {
public:
    // Entries still on the list are freed; their connections are not
    // deleted.
    ~PendingSocketList() override;

    // Replaces the connection's waiting entries by a new one with the state;
    // nothing is queued when no entry can be had.
    void AddWaiting(SocketConnection* connection, std::uint8_t state);
    // Frees (or, inside a pass, marks dead) the connection's entries that
    // are not marked for deletion.
    void RemoveEntries(SocketConnection* connection);
    // Entries whose state has a bit of the mask.
    int CountEntries(std::uint8_t mask) const;
    // A connection that is being deleted leaves every entry.
    void Forget(SocketConnection* connection);
    // Marks the connection for deletion (once).
    void MarkForDeletion(SocketConnection* connection);
    // Deletes the marked connections that are safe, then runs the
    // deferred-deletion pass.
    void PurgeDeleted();
    // Starts every connection that waited when the pass began, in order.
    void ProcessPending();
    // Starts the longest-waiting connection whose host is below the
    // per-server limit while the total allows it; -1 when none was started,
    // else its Load status.
    int StartNextWaiting();

private:
    // Frees the entry, or marks it dead while a pass runs further out.
    void Release(PendingSocketEntry* entry);
    // Deletes the entry's connection with the deletion-pass depth raised.
    static void DeleteConnection(PendingSocketEntry* entry);

    // The entries of the start pass that runs.
    ListHead starting_;
};

inline PendingSocketList* GlobalPendingSocketList = nullptr;

void CreatePendingSocketList();
void DestroyPendingSocketList();
// The deletion pass, for the URL manager when it has stopped every load and
// at its shut-down.
void PurgeDeletedSockets();
// The three passes of a tick of the main timer, in order.
void RunPendingSocketPasses();

// The connection limits of the preferences: per server and in total, 1 to
// 6 (6 without preferences).
int MaxConnectionsPerServer();
int MaxConnectionsTotal();
// Platform sockets open at the moment, for all socket connections.
inline int GlobalOpenSocketCount = 0;
// Whether the network is busy for the host (null: for none in particular):
// more sockets to it than the per-server limit, more in all than the total
// limit, or any connection waiting for one.
bool IsNetworkBusy(HostRecord* host);

}  // namespace velka
