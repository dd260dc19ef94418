/*
 * Keeps the socket connections that wait for a socket or a host lookup, starts them when they have
 * a chance, and deletes those marked for it. A connection enters through AddWaiting or
 * MarkForDeletion; ProcessPending and StartNextWaiting take it out and call its Load, while
 * PurgeDeleted deletes it. These calls can lead back into the list, so GlobalDeletionPassDepth is
 * raised around them, and an entry released meanwhile is marked dead and freed later. The limits
 * are compared with GlobalOpenSocketCount and the host's own count.
 */
#include "network/chain/pending_socket_list.h"

#include <ctime>
#include <new>

#include "core/prefs/preference_store.h"
#include "netbase/chain/deferred_delete_list.h"
#include "network/chain/socket_connection.h"
#include "network/chain/socket_event_pool.h"
#include "url/hosts/host_record.h"
#include "url/records/network_hold.h"

namespace velka {

namespace {

constexpr int kDefaultConnectionLimit = 6;

PendingSocketEntry* NewEntry() {
    if (GlobalSocketEventPool) return GlobalSocketEventPool->Allocate();
    return NewOrNull<PendingSocketEntry>();
}

PendingSocketEntry* EntryOf(ListLink* link) {
    return static_cast<PendingSocketEntry*>(link);
}

bool IsDead(const PendingSocketEntry* entry) {
    return entry->state == PendingSocketEntry::kDead;
}

// Dead is ruled out first because a dead entry has no connection, and the callers go on to use it.
bool IsMarked(const PendingSocketEntry* entry) {
    return !IsDead(entry) && (entry->state & PendingSocketEntry::kDeletionRequested);
}

// Raises the deletion-pass depth around a call into a connection.
class PassCall {
public:
    // The depth is a count, not a flag, since passes nest: ProcessPending calls Load, which runs
    // PurgeDeleted, which may delete another connection.
    PassCall() { ++GlobalDeletionPassDepth; }
    ~PassCall() { --GlobalDeletionPassDepth; }
    PassCall(const PassCall&) = delete;
    PassCall& operator=(const PassCall&) = delete;
};

// Whether starting the entry's connection now would only queue it again:
// another connection looks its host up, or its host has every socket it may
// have (a connection below that limit may still close another server's
// idle connection to get under the total, so it is started).
bool WouldWaitAgain(const PendingSocketEntry* entry) {
    HostRecord* host = entry->connection ? entry->connection->Host() : nullptr;
    if (!host) return false;
    if (host->LookupInProgress()) return true;
    // A host without a valid address is let through even at its limit, since it needs a lookup
    // before a socket. With a limit of 6, an entry whose resolved host has 6 sockets open stays;
    // with 5 it starts.
    return host->HasValidAddress() && static_cast<int>(host->OpenSockets()) >= MaxConnectionsPerServer();
}

}  // namespace

int MaxConnectionsPerServer() {
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetMaxConnectionsServer() : kDefaultConnectionLimit;
}

int MaxConnectionsTotal() {
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetMaxConnectionsTotal() : kDefaultConnectionLimit;
}

bool IsNetworkBusy(HostRecord* host) {
    // The test is strict: a host with 6 sockets at a limit of 6 is not yet busy, though SetSocket
    // would already make a new connection wait.
    if (host && static_cast<int>(host->OpenSockets()) > MaxConnectionsPerServer()) return true;
    if (GlobalOpenSocketCount > MaxConnectionsTotal()) return true;
    return GlobalPendingSocketList && GlobalPendingSocketList->CountEntries(0xFF) > 0;
}

PendingSocketList::~PendingSocketList() {
    DeleteAll();
    starting_.DeleteAll();
}

void PendingSocketList::Release(PendingSocketEntry* entry) {
    if (GlobalDeletionPassDepth == 0) {
        entry->Unlink();
        delete entry;
        return;
    }
    // A loop further out may hold this entry as its next one, so it stays linked until a pass at
    // depth 0 frees it.
    entry->connection = nullptr;
    entry->state = PendingSocketEntry::kDead;
}

void PendingSocketList::DeleteConnection(PendingSocketEntry* entry) {
    SocketConnection* connection = entry->connection;
    // The entry lets go of the connection before the delete: the destructor leads back into this
    // list, and a nested pass must not find the same connection to delete again.
    entry->connection = nullptr;
    entry->state = PendingSocketEntry::kDead;
    PassCall call;
    delete connection;
}

void PendingSocketList::AddWaiting(SocketConnection* connection, std::uint8_t state) {
    // An earlier waiting entry loses its place: the new one gets the present time and stands at
    // the end.
    RemoveEntries(connection);
    PendingSocketEntry* entry = NewEntry();
    if (!entry) return;
    entry->connection = connection;
    entry->state = state;
    entry->queued_at = static_cast<std::uint32_t>(std::time(nullptr));
    entry->AppendTo(this);
}

void PendingSocketList::RemoveEntries(SocketConnection* connection) {
    for (ListLink* link = First(); link;) {
        PendingSocketEntry* entry = EntryOf(link);
        link = link->Next();
        // Marked entries stay, so a connection that merely closes its socket is still deleted.
        if (entry->connection == connection && !IsDead(entry) &&
            !(entry->state & PendingSocketEntry::kDeletionRequested))
            Release(entry);
    }
    // Entries on their way to a start are not unlinked here; ProcessPending frees them and skips
    // one without a connection.
    for (ListLink* link = starting_.First(); link; link = link->Next()) {
        PendingSocketEntry* entry = EntryOf(link);
        if (entry->connection == connection) entry->connection = nullptr;
    }
}

// Unlike RemoveEntries this clears marked entries too, since the object they point to is going.
// They stay linked as dead, so a loop standing on one can go on.
void PendingSocketList::Forget(SocketConnection* connection) {
    for (ListHead* list : {static_cast<ListHead*>(this), &starting_}) {
        for (ListLink* link = list->First(); link; link = link->Next()) {
            PendingSocketEntry* entry = EntryOf(link);
            if (entry->connection != connection) continue;
            entry->connection = nullptr;
            entry->state = PendingSocketEntry::kDead;
        }
    }
}

int PendingSocketList::CountEntries(std::uint8_t mask) const {
    int count = 0;
    for (ListLink* link = First(); link; link = link->Next()) count += (EntryOf(link)->state & mask) != 0;
    return count;
}

void PendingSocketList::MarkForDeletion(SocketConnection* connection) {
    bool marked = false;
    for (ListLink* link = First(); link; link = link->Next()) {
        PendingSocketEntry* entry = EntryOf(link);
        if (entry->connection == connection && !IsDead(entry)) {
            // The added bit also ends the waiting: ProcessPending wants the state to be exactly
            // kWaiting, and StartNextWaiting does not choose marked entries.
            entry->state |= PendingSocketEntry::kDeletionRequested;
            marked = true;
        }
    }
    if (marked) return;
    PendingSocketEntry* entry = NewEntry();
    if (!entry) return;
    entry->connection = connection;
    entry->state = PendingSocketEntry::kDeletionRequested;
    entry->queued_at = static_cast<std::uint32_t>(std::time(nullptr));
    entry->AppendTo(this);
}

void PendingSocketList::PurgeDeleted() {
    for (ListLink* link = First(); link;) {
        PendingSocketEntry* entry = EntryOf(link);
        link = link->Next();
        // A connection that is not safe to delete yet keeps its mark and is tried again on a later
        // pass.
        if (IsMarked(entry) && entry->connection->SafeToDelete()) DeleteConnection(entry);
        if (IsDead(entry) && GlobalDeletionPassDepth == 0) {
            entry->Unlink();
            delete entry;
        }
    }
    if (GlobalDeferredDeleteList) GlobalDeferredDeleteList->ProcessPass();
}

void PendingSocketList::ProcessPending() {
    // Connections that enter themselves again while they start are not run
    // again in this pass; those on the way to their start stay findable, so
    // that one deleted meanwhile is not started. A connection that would
    // only wait again (its host is being looked up, or has all the sockets
    // it may have) keeps its place: thousands of requests to one host must
    // not each be restarted on every pass.
    for (ListLink* link = First(); link;) {
        PendingSocketEntry* entry = EntryOf(link);
        link = link->Next();
        if (entry->state == PendingSocketEntry::kWaiting && !WouldWaitAgain(entry)) {
            entry->Unlink();
            entry->AppendTo(&starting_);
        }
    }
    while (PendingSocketEntry* entry = EntryOf(starting_.First())) {
        // The entry is freed before Load, which may queue the connection again. That new entry
        // goes to the main list, not to starting_, so this loop comes to an end.
        SocketConnection* connection = entry->connection;
        entry->Unlink();
        delete entry;
        if (!connection) continue;
        PassCall call;
        (void)connection->Load();
    }
}

int PendingSocketList::StartNextWaiting() {
    PendingSocketEntry* chosen = nullptr;
    for (ListLink* link = First(); link;) {
        PendingSocketEntry* entry = EntryOf(link);
        link = link->Next();
        if (IsMarked(entry)) {
            if (entry->connection->SafeToDelete()) {
                DeleteConnection(entry);
                // The deletion may have taken the chosen one's connection.
                if (chosen && !chosen->connection) {
                    // The walk begins again, since an entry passed over in favour of the lost
                    // choice may now be the oldest.
                    chosen = nullptr;
                    link = First();
                    continue;
                }
            }
        } else if (!IsDead(entry) && entry->connection) {
            HostRecord* host = entry->connection->Host();
            // Times are whole seconds and the comparison is strict: of two entries queued at 100
            // the one nearer the front wins, and one queued at 99 beats both.
            if ((!host || static_cast<int>(host->OpenSockets()) < MaxConnectionsPerServer()) &&
                GlobalOpenSocketCount < MaxConnectionsTotal() && (!chosen || entry->queued_at < chosen->queued_at))
                chosen = entry;
        }
        if (IsDead(entry) && GlobalDeletionPassDepth == 0 && entry != chosen) {
            entry->Unlink();
            delete entry;
        }
    }
    if (!chosen) return -1;
    SocketConnection* connection = chosen->connection;
    Release(chosen);
    PassCall call;
    return connection->Load();
}

void CreatePendingSocketList() {
    if (!GlobalPendingSocketList) GlobalPendingSocketList = new (std::nothrow) PendingSocketList();
    GlobalNetworkPasses = RunPendingSocketPasses;
}

void DestroyPendingSocketList() {
    // A hook that has been replaced by another function since is left in place.
    if (GlobalNetworkPasses == RunPendingSocketPasses) GlobalNetworkPasses = nullptr;
    delete GlobalPendingSocketList;
    GlobalPendingSocketList = nullptr;
}

void PurgeDeletedSockets() {
    if (GlobalPendingSocketList) GlobalPendingSocketList->PurgeDeleted();
}

void RunPendingSocketPasses() {
    if (!GlobalPendingSocketList) return;
    // Deletion comes first because it can free sockets, which the two start passes then hand out.
    GlobalPendingSocketList->PurgeDeleted();
    GlobalPendingSocketList->ProcessPending();
    (void)GlobalPendingSocketList->StartNextWaiting();
}

}  // namespace velka
