/*
 * Moves a lookup request from submission to its listener's callback. QueueRequest answers
 * immediate names itself and queues the others for AssignWork, which fills the worker pool and
 * hands requests out. Completions come back through OnMessage, which reports them and, after a
 * worker's message, gives out work again. The lists and the worker count have no lock, so these
 * methods belong on the main thread. A request's busy flag means that a worker or a posted message
 * still refers to it; it is cleared before the listener is called.
 */
#include "platform/network/resolver_manager.h"

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "platform/network/host_lookup.h"
#include "platform/network/resolver_worker.h"
#include "platform/network/socket_address.h"
#include "platform/network/connection_manager.h"
#include "platform/network/winsock2_resolver.h"

namespace velka {

ResolverManager::ResolverManager() { GlobalResolverMessageTarget = this; }

ResolverManager::~ResolverManager() {
    if (GlobalResolverMessageTarget == this) GlobalResolverMessageTarget = nullptr;
    while (auto* worker = static_cast<ResolverWorker*>(workers_.First())) {
        worker->Unlink();
        delete worker;  // stops it
    }
    // Unlinking is what moves First() on. A released request has no owner left to delete it, so it
    // is deleted here.
    for (ListHead* list : {&queue_, &answered_}) {
        while (auto* request = static_cast<Winsock2Resolver*>(list->First())) {
            request->Unlink();
            if (request->Released()) delete request;
        }
    }
}

HostResolver* ResolverManager::CreateResolver(ResolverListener* listener) {
    BringUpConnection();
    return Winsock2Resolver::CreateOrThrow(listener);
}

void ResolverManager::ReleaseResolver(HostResolver* resolver) {
    if (!resolver) return;
    auto* request = static_cast<Winsock2Resolver*>(resolver);
    // Deleting now would leave a worker or a posted answer with a dangling pointer. An answered
    // request is not in queue_, but AnswerAtOnce marked it busy, so it is deferred too.
    if (request->Busy() || queue_.Contains(request)) {
        request->Release();
        return;
    }
    delete request;
}

bool ResolverManager::IsSynchronous() {
    return false;
}

void ResolverManager::QueueRequest(Winsock2Resolver* request) {
    request->Unlink();
    if (IsImmediateName(request->Name8().Text())) {
        AnswerAtOnce(request);
        return;
    }
    request->AppendTo(&queue_);
    AssignWork();
}

void ResolverManager::AnswerAtOnce(Winsock2Resolver* request) {
    LookupWork work;
    work.name = request->Name8().Text();
    work.capacity = request->FreeHolderCount();
    LookupOutcome outcome = RunLookup(work);
    request->TakeResults(work);
    // The message carries only the request and the marker 2, so the code waits here for OnMessage.
    request->immediate_code = outcome.code;
    request->SetBusy(true);
    request->AppendTo(&answered_);
    if (GlobalDispatcher &&
        GlobalDispatcher->PostMessage(MSG_RESOLVER_DONE, reinterpret_cast<std::uintptr_t>(request),
                                      kResolverAnsweredAtOnce))
        return;
    // Without the dispatcher the answer cannot come later: a worker gives it.
    request->Unlink();
    // AssignWork takes a busy request for one that a worker has accepted, so the flag must be down
    // before it is queued.
    request->SetBusy(false);
    request->AppendTo(&queue_);
    AssignWork();
}

// Compares addresses only, so a late report from a deleted worker is not dereferenced.
bool ResolverManager::HasWorker(std::uintptr_t worker) const {
    for (ListLink* link = workers_.First(); link; link = link->Next())
        if (reinterpret_cast<std::uintptr_t>(static_cast<ResolverWorker*>(link)) == worker) return true;
    return false;
}

void ResolverManager::AssignWork() {
    // Fills the whole pool at once, not one thread per request. If a start fails, the workers
    // already linked carry on alone.
    while (live_workers_ < kMaxWorkers) {
        auto* worker = new (std::nothrow) ResolverWorker();
        if (!worker || !worker->Start()) {
            delete worker;
            break;
        }
        ++live_workers_;
        worker->AppendTo(&workers_);
    }
    // Without a worker nothing would take the queue, so its requests fail with 7. Each is unlinked
    // first: released from its callback while still queued, it would only be marked, not deleted.
    if (workers_.IsEmpty()) {
        while (auto* request = static_cast<Winsock2Resolver*>(queue_.First())) {
            request->Unlink();
            Finish(request, kResolveFailed);
        }
        return;
    }
    for (ListLink* link = queue_.First(); link;) {
        ListLink* next = link->Next();
        auto* request = static_cast<Winsock2Resolver*>(link);
        for (ListLink* worker = workers_.First(); worker; worker = worker->Next()) {
            if (static_cast<ResolverWorker*>(worker)->Assign(request)) {
                request->Unlink();
                break;
            }
        }
        // Assign sets the busy flag. With six requests and four idle workers, four leave the queue
        // and the fifth ends the loop.
        if (!request->Busy()) break;  // no worker free: the rest wait
        link = next;
    }
}

void ResolverManager::Finish(Winsock2Resolver* request, int code) {
    if (ReportResult(request, code) == 1) delete request;
}

// The listener may release the request inside its callback, so nothing here reads it afterwards.
// Code 0 with no target, or with no first address to assign, is reported as 7.
int ResolverManager::ReportResult(Winsock2Resolver* request, int code) {
    ResolverListener* listener = request->GetListener();
    if (!listener) return 1;
    if (!request->Target()) code = kResolveFailed;
    if (code == kResolveOk) {
        if (request->AssignFirstAddress()) {
            listener->OnResolved(request);
            return 0;
        }
        code = kResolveFailed;
    }
    listener->OnResolveFailed(request, code);
    return 0;
}

int ResolverManager::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (message != MSG_RESOLVER_DONE) return 0;
    if (second == kResolverAnsweredAtOnce) {
        for (ListLink* link = answered_.First(); link; link = link->Next()) {
            if (reinterpret_cast<std::uintptr_t>(static_cast<Winsock2Resolver*>(link)) != first) continue;
            auto* request = static_cast<Winsock2Resolver*>(link);
            request->Unlink();
            request->SetBusy(false);
            Finish(request, request->immediate_code);
            break;
        }
        return 0;  // no worker was involved: nothing to give out
    }
    if (HasWorker(first)) {
        auto* worker = reinterpret_cast<ResolverWorker*>(first);
        if (second == 1) {
            int code = 0;
            // TakeResult clears the busy flag and empties the worker before the listener runs, so
            // a release from the callback deletes the request directly.
            if (Winsock2Resolver* request = worker->TakeResult(code); request && ReportResult(request, code) == 1) {
                delete request;
                // The owner gave the request up: retire this worker, a new
                // one takes its place.
                --live_workers_;
                worker->Stop();
            }
        } else {
            // The thread ended by itself; lowering the count lets AssignWork below start a
            // replacement.
            worker->Unlink();
            --live_workers_;
            delete worker;
        }
    }
    AssignWork();
    return 0;
}

}  // namespace velka
