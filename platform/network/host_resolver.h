#pragma once

namespace velka {

class HostResolver;
class SocketAddress;
class UniString;

// Result codes of a lookup.
inline constexpr int kResolveOk = 0;
inline constexpr int kResolveCancelled = 1;
inline constexpr int kResolveNoSuchHost = 4;
inline constexpr int kResolveFailed = 7;

// Told on the main thread how a lookup ended. No destructor: the resolver
// does not own its listener.
class ResolverListener {
public:
    virtual void OnResolved(HostResolver* resolver) = 0;
    virtual void OnResolveFailed(HostResolver* resolver, int code) = 0;

protected:
    ~ResolverListener() = default;
};

// One host-name lookup, made and released through the ResolverManager.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    // Starts the lookup; the target receives the first address and the
    // listener hears the result later, on the main thread.
    virtual void Resolve(const char16_t* name, SocketAddress* target) = 0;
    // Forgets the listener and the target: the result is dropped.
    virtual void Cancel() = 0;
    // Looks the name up on the calling thread; the listener hears the result
    // before this returns. The result code; throws -3 for an empty name and
    // -1 for a lookup that did not succeed.
    [[nodiscard]] virtual int ResolveNow(const char16_t* name, SocketAddress* target) = 0;
    // 0, or 7 when the system gives no name.
    virtual int GetLocalHostName(UniString& out) = 0;
    // The next further address found (the caller owns it), or null.
    virtual SocketAddress* TakeNextAddress() = 0;
};

}  // namespace velka
