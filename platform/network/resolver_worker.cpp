#include "platform/network/resolver_worker.h"

#include <atomic>
#include <mutex>
#include <new>
#include <utility>

#include "platform/host/auto_reset_event.h"
#include "platform/host/backend.h"
#include "core/messages/message_ids.h"
#include "platform/main_thread_bridge.h"
#include "platform/network/host_lookup.h"
#include "platform/network/winsock2_resolver.h"

namespace velka {

namespace {

constexpr std::size_t kWorkerStackSize = 0x20000;
std::atomic<unsigned> GlobalStopTimeoutMs{3000};

}  // namespace

struct ResolverWorker::State {
    std::mutex lock;
    host::AutoResetEvent work_event;
    host::AutoResetEvent done_event;
    bool running = false;
    bool stopping = false;
    // A request was given and its lookup has not run yet.
    bool lookup_pending = false;
    LookupWork work;
    int code = 0;
    // The worker's identity in its reports (never dereferenced by the thread).
    std::uintptr_t worker_id = 0;
};

namespace {

// Posts the report unless the worker is being stopped; called under the lock,
// so Stop cannot let the main thread go on to shut the bridge down meanwhile.
void Report(ResolverWorker::State& state, host::LParam kind) {
    if (state.stopping || !GlobalMainThreadBridge) return;
    (void)GlobalMainThreadBridge->PostToMainThread(MSG_RESOLVER_DONE, state.worker_id, kind);
}

unsigned RunWorker(void* argument) {
    // The thread keeps the state alive even when the worker is deleted.
    std::shared_ptr<ResolverWorker::State> state(std::move(*static_cast<std::shared_ptr<ResolverWorker::State>*>(argument)));
    delete static_cast<std::shared_ptr<ResolverWorker::State>*>(argument);
    for (;;) {
        {
            std::lock_guard guard(state->lock);
            if (!state->running) break;
        }
        state->work_event.Wait(host::kWaitForever);
        {
            std::lock_guard guard(state->lock);
            if (!state->lookup_pending) continue;
        }
        // The main thread leaves the work alone while a lookup is pending.
        LookupOutcome outcome = RunLookup(state->work);
        std::lock_guard guard(state->lock);
        state->lookup_pending = false;
        state->code = outcome.code;
        Report(*state, 1);
    }
    std::lock_guard guard(state->lock);
    if (state->stopping)
        state->done_event.Set();
    else
        Report(*state, 0);
    return 0;
}

}  // namespace

ResolverWorker::ResolverWorker() : state_(std::make_shared<State>()) {
    state_->worker_id = reinterpret_cast<std::uintptr_t>(this);
}

ResolverWorker::~ResolverWorker() {
    if (Running()) Stop();
}

void ResolverWorker::SetStopTimeoutForTesting(unsigned milliseconds) {
    GlobalStopTimeoutMs = milliseconds;
}

bool ResolverWorker::Running() const {
    std::lock_guard guard(state_->lock);
    return state_->running;
}

int ResolverWorker::Start() {
    std::lock_guard guard(state_->lock);
    if (state_->running) return 1;
    state_->running = true;
    auto* argument = new (std::nothrow) std::shared_ptr<State>(state_);
    if (argument) thread_ = host::Thread::Start(&RunWorker, argument, kWorkerStackSize);
    if (!thread_) {
        delete argument;
        state_->running = false;
        return 0;
    }
    return 1;
}

int ResolverWorker::Assign(Winsock2Resolver* request) {
    if (!request || current_) return 0;
    std::lock_guard guard(state_->lock);
    if (!state_->running) return 0;
    try {
        state_->work.name = request->Name8().Text() ? request->Name8().Text() : "";
    } catch (const std::bad_alloc&) {
        return 0;
    }
    state_->work.capacity = request->FreeHolderCount();
    state_->lookup_pending = true;
    current_ = request;
    request->SetBusy(true);
    state_->work_event.Set();
    return 1;
}

void ResolverWorker::Stop() {
    {
        std::lock_guard guard(state_->lock);
        if (current_) current_->Cancel();
        state_->running = false;
        state_->stopping = true;
    }
    state_->work_event.Set();
    // A thread that does not end in time is left to finish on its own: it
    // holds the shared state and touches nothing else.
    state_->done_event.Wait(GlobalStopTimeoutMs.load());
    thread_.reset();
    // The request, cancelled above, is nobody's work any more; one its owner
    // released meanwhile has nobody left to delete it but the worker.
    Winsock2Resolver* request = std::exchange(current_, nullptr);
    if (!request) return;
    request->SetBusy(false);
    if (request->Released()) delete request;
}

Winsock2Resolver* ResolverWorker::TakeResult(int& code) {
    std::lock_guard guard(state_->lock);
    Winsock2Resolver* request = current_;
    code = state_->code;
    if (request) {
        request->SetBusy(false);
        request->TakeResults(state_->work);
    }
    current_ = nullptr;
    state_->code = 0;
    return request;
}

}  // namespace velka
