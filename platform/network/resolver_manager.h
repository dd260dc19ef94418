#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/messages/message_target.h"

namespace velka {

class HostResolver;
class ResolverListener;
class ResolverWorker;
class Winsock2Resolver;

// Hands out host resolvers and runs their lookups on a pool of at most four
// worker threads; results come back on the main thread as MSG_RESOLVER_DONE.
// "localhost" and numeric addresses are answered at once, without a worker:
// the answer is posted on the global dispatcher, so the listener still hears
// it after Resolve has returned.
class ResolverManager : public MessageTarget {
public:
    static constexpr int kMaxWorkers = 4;

    // Takes the lookups' results from the global dispatcher.
    ResolverManager();
    // Stops and deletes every worker; waiting requests belong to their owners.
    ~ResolverManager() override;

    // A new resolver; throws -2 when memory runs out. Makes sure the Internet
    // connection is up first.
    virtual HostResolver* CreateResolver(ResolverListener* listener);
    // Deletes the resolver, or only cancels it while it waits or a worker
    // holds it: the manager deletes it when its result comes back.
    virtual void ReleaseResolver(HostResolver* resolver);
    // True when lookups should be made synchronously; never on this platform.
    virtual bool IsSynchronous();

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    // Queues the request and gives out work.
    void QueueRequest(Winsock2Resolver* request);
    // Tells the request's listener; 1 when it had been cancelled (nothing
    // told), else 0.
    static int ReportResult(Winsock2Resolver* request, int code);

    int LiveWorkers() const { return live_workers_; }
    int QueuedRequests() const { return queue_.Count(); }

private:
    void AssignWork();
    bool HasWorker(std::uintptr_t worker) const;
    void AnswerAtOnce(Winsock2Resolver* request);
    // Reports and deletes the request when it had been released meanwhile.
    void Finish(Winsock2Resolver* request, int code);

    int live_workers_ = 0;
    ListHead workers_;
    ListHead queue_;
    // Requests answered at once whose report is on its way.
    ListHead answered_;
};

inline ResolverManager* GlobalResolverManager = nullptr;

// MSG_RESOLVER_DONE's second parameter for an answer given at once (the first
// parameter is then the request).
inline constexpr std::intptr_t kResolverAnsweredAtOnce = 2;

}  // namespace velka
