#pragma once

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/text/byte_string.h"
#include "core/text/uni_string.h"
#include "platform/network/host_lookup.h"
#include "platform/network/host_resolver.h"

namespace velka {

// A lookup request served by the resolver manager's worker threads. It stands
// in the manager's queue through its list link while it waits; while a worker
// holds it, it is busy.
class Winsock2Resolver final : public HostResolver, public ListLink {
public:
    // A request with its address holders prepared; throws -2 when memory runs out.
    static Winsock2Resolver* CreateOrThrow(ResolverListener* listener);
    ~Winsock2Resolver() override;

    void Resolve(const char16_t* name, SocketAddress* target) override;
    void Cancel() override;
    // The owner gave the request up while a worker or the queue held it: it
    // is cancelled and whoever holds it last deletes it.
    void Release() {
        released_ = true;
        Cancel();
    }
    bool Released() const { return released_; }
    [[nodiscard]] int ResolveNow(const char16_t* name, SocketAddress* target) override;
    int GetLocalHostName(UniString& out) override;
    SocketAddress* TakeNextAddress() override;

    ResolverListener* GetListener() const { return listener_; }
    SocketAddress* Target() const { return target_; }
    const ByteString& Name8() const { return name8_; }
    bool Busy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }
    int FreeHolderCount() const { return free_.Count(); }

    // Files the addresses of a finished lookup into the found list.
    void TakeResults(const LookupWork& work);
    // Gives the first found address to the target: false when none was found.
    bool AssignFirstAddress();

    // The result of an answer that came at once, kept until it is reported.
    int immediate_code = 0;

private:
    explicit Winsock2Resolver(ResolverListener* listener) : listener_(listener) {}
    void StoreRequest(const char16_t* name, SocketAddress* target);

    UniString name_;
    ByteString name8_;
    SocketAddress* target_ = nullptr;
    ResolverListener* listener_;
    ListHead found_;
    ListHead free_;
    bool busy_ = false;
    bool released_ = false;
};

}  // namespace velka
