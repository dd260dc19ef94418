/*
 * Runs host name lookups, either queued for the resolver manager or directly on the calling
 * thread. Address holders are allocated once at creation and travel one way: from free_ into
 * found_ when results are filed, then to deletion when an address is handed out. The number of
 * free holders therefore caps how many addresses a lookup may bring. Cancel only clears the
 * listener and the target; it does not take the request out of the queue.
 */
#include "platform/network/winsock2_resolver.h"

#include <unistd.h>

#include <new>

#include "core/status.h"
#include "platform/network/address_holder.h"
#include "platform/network/resolver_manager.h"
#include "platform/network/socket_address.h"
#include "platform/network/winsock2_address.h"

namespace velka {

namespace {
constexpr int kHostNameBufferSize = 1025;
}  // namespace

Winsock2Resolver* Winsock2Resolver::CreateOrThrow(ResolverListener* listener) {
    auto* resolver = new (std::nothrow) Winsock2Resolver(listener);
    if (!resolver) ThrowStatus(kStatusOutOfMemory);
    try {
        for (int i = 0; i < LookupWork::kMaxAddresses; ++i) {
            auto* holder = new (std::nothrow) AddressHolder();
            if (!holder) ThrowStatus(kStatusOutOfMemory);
            holder->AppendTo(&resolver->free_);
        }
    } catch (int) {
        // The destructor also deletes the holders already in free_, so a half-prepared request
        // leaves nothing behind.
        delete resolver;
        throw;
    }
    return resolver;
}

Winsock2Resolver::~Winsock2Resolver() {
    // Leaves the manager's queue first, so that the queue keeps no link to a deleted request.
    Unlink();
    found_.DeleteAll();
    free_.DeleteAll();
}

void Winsock2Resolver::StoreRequest(const char16_t* name, SocketAddress* target) {
    ThrowIfFailed(name_.SetText(name ? name : u""));
    ThrowIfFailed(name8_.SetNarrowed(name_.Text() ? name_.Text() : u""));
    target_ = target;
}

void Winsock2Resolver::Resolve(const char16_t* name, SocketAddress* target) {
    StoreRequest(name, target);
    if (GlobalResolverManager)
        GlobalResolverManager->QueueRequest(this);
    else if (listener_)
        listener_->OnResolveFailed(this, kResolveFailed);
}

void Winsock2Resolver::Cancel() {
    listener_ = nullptr;
    target_ = nullptr;
}

int Winsock2Resolver::ResolveNow(const char16_t* name, SocketAddress* target) {
    StoreRequest(name, target);
    LookupWork work;
    work.name = name8_.Text() ? name8_.Text() : "";
    work.capacity = FreeHolderCount();
    LookupOutcome outcome = RunLookup(work);
    if (outcome.status < 0) ThrowStatus(outcome.status);
    TakeResults(work);
    ResolverManager::ReportResult(this, outcome.code);
    return outcome.code;
}

int Winsock2Resolver::GetLocalHostName(UniString& out) {
    char name[kHostNameBufferSize];
    // The call gets 1024 of the 1025 bytes and the last one is set by hand, because a truncated
    // name need not be terminated.
    if (gethostname(name, kHostNameBufferSize - 1) != 0) return kResolveFailed;
    name[kHostNameBufferSize - 1] = 0;
    return out.SetUtf8(name) < 0 ? kResolveFailed : 0;
}

SocketAddress* Winsock2Resolver::TakeNextAddress() {
    auto* holder = static_cast<AddressHolder*>(found_.First());
    if (!holder) return nullptr;
    SocketAddress* address = holder->TakeAddress();
    holder->Unlink();
    delete holder;
    return address;
}

void Winsock2Resolver::TakeResults(const LookupWork& work) {
    for (int i = 0; i < work.count; ++i) {
        auto* holder = static_cast<AddressHolder*>(free_.First());
        // Results beyond the prepared holders are dropped.
        if (!holder) return;
        holder->Unlink();
        static_cast<Winsock2Address*>(holder->Address())
            ->SetSockaddr(reinterpret_cast<const sockaddr*>(&work.addresses[i]), work.lengths[i]);
        holder->AppendTo(&found_);
    }
}

bool Winsock2Resolver::AssignFirstAddress() {
    auto* holder = static_cast<AddressHolder*>(found_.First());
    if (!holder || !holder->Address()) return false;
    // target_ must not be null here, and Cancel makes it null. Using up the holder makes
    // TakeNextAddress go on with the second address.
    target_->Assign(*holder->Address());
    holder->Unlink();
    delete holder;
    return true;
}

}  // namespace velka
