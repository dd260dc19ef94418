#pragma once

#include <memory>

#include "core/containers/list_link.h"
#include "platform/host/thread.h"

namespace velka {

class Winsock2Resolver;

// One lookup thread of the resolver manager's pool. It holds at most one
// request at a time, runs its lookup and reports MSG_RESOLVER_DONE through the
// main-thread bridge, with the worker as first parameter and 1 as second (0
// when the thread ended by itself). Everything but the thread runs on the
// main thread.
class ResolverWorker final : public ListLink {
public:
    ResolverWorker();
    // Stops the worker when it still runs.
    ~ResolverWorker() override;

    // 1 when the worker runs (its thread was started now or before), else 0.
    int Start();
    // 1 when the worker took the request; 0 when it holds one already, is
    // not running, or there is no request.
    int Assign(Winsock2Resolver* request);
    // Cancels the current request and ends the thread. A thread still inside
    // the system's lookup after 3000 ms is given up on: it is detached,
    // finishes on its own and its result is dropped.
    void Stop();
    // The request of the last report, with the lookup's addresses filed into
    // it and its result code; the worker holds nothing afterwards.
    Winsock2Resolver* TakeResult(int& code);

    bool Running() const;
    // The time Stop waits for the thread; tests shorten it.
    static void SetStopTimeoutForTesting(unsigned milliseconds);

    struct State;  // shared with the thread, which may outlive the worker

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<host::Thread> thread_;
    Winsock2Resolver* current_ = nullptr;
};

}  // namespace velka
