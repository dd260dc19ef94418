/*
 * Collects the actions a script wants done after it and performs them in one go when the scheduler
 * reaches this thread. AddAction orders them as they come in, so that a final action stays at the
 * end. Execute may be called twice: the first call can queue the unload event and return
 * unfinished, the next one signals the actions and performs them. The scheduler's suspension is
 * lifted when the thread finishes or is cancelled.
 */
#include "dom/scheduler/deferred_action_thread.h"

#include <algorithm>

#include "documents/document/top_level_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/scheduler/thread_actions.h"

namespace velka {

DeferredActionThread::~DeferredActionThread() {
    for (ThreadCountListener* action : joined_) action->ForgetWaiting();
    joined_.clear();
    actions_.DeleteAll();
}

bool DeferredActionThread::CanAddAction(bool in_use) const {
    const ScriptThreadListener* last = LastAction();
    return !last || !last->Kind().final_action || (last->Kind().replaceable && !in_use);
}

bool DeferredActionThread::AddAction(ScriptThreadListener* action, bool in_use) {
    auto* last = LastAction();
    const ActionKind& kind = action->Kind();
    if (!last) {
        action->AppendTo(&actions_);
    } else if (last->Kind().final_action) {
        // A final action that is not replaceable keeps out whatever comes later, and a replaceable
        // newcomer does not displace a final action.
        if (!last->Kind().replaceable || kind.replaceable) {
            delete action;
            return false;
        }
        if (kind.final_action) {
            // While the thread runs, Execute may be standing on the last action, so it stays in
            // the list and the new one follows it.
            if (!in_use) delete last;
            action->AppendTo(&actions_);
        } else {
            action->InsertBefore(last);
        }
    } else {
        if (last->Kind().replaceable && !in_use) delete last;
        action->AppendTo(&actions_);
    }
    if (kind.counted) action->Join();
    return true;
}

int DeferredActionThread::Execute(int32_t*) {
    if (!IsPrepared()) {
        // Marked before the event is fired, so that the second call goes straight on to the
        // actions instead of firing it again.
        MarkPrepared();
        // The page hears its unload event before the actions that take it
        // away: the event's dispatch runs ahead of this thread, which goes
        // on once it is done.
        const ScriptThreadListener* last = LastAction();
        if (last && last->Kind().wants_unload) {
            const int fired = FireUnload();
            if (fired < 0) return fired;
            if (fired == kScriptEventQueued) {
                unload_ = true;
                return 0;
            }
        }
    }
    for (ListLink* link = actions_.First(); link; link = link->Next()) {
        if (int status = static_cast<ScriptThreadListener*>(link)->OnSignal(this, unload_ ? 1 : 0); status < 0)
            return status;
    }
    // A second pass, so that each action has heard the signal before the first one is performed.
    for (ListLink* link = actions_.First(); link; link = link->Next()) {
        if (int status = static_cast<ScriptThreadListener*>(link)->Perform(this); status < 0) return status;
    }
    MarkFinished(false);
    if (GetScheduler()) GetScheduler()->ClearSuspended();
    return 0;
}

int DeferredActionThread::FireUnload() {
    TopLevelDocument* document = GetScheduler() ? GetScheduler()->GetDocument() : nullptr;
    auto* environment = document ? static_cast<DocumentScripting*>(document->GetScriptEnvironment()) : nullptr;
    return environment ? environment->FireUnloadEvent(this) : kScriptEventNotHandled;
}

int DeferredActionThread::SignalListeners(int status) {
    if (status == kSignalCancelled && GetScheduler()) GetScheduler()->ClearSuspended();
    return ScriptThread::SignalListeners(status);
}

void DeferredActionThread::JoinCounted(ThreadCountListener* action) {
    joined_.push_back(action);
    // Only the first to join blocks and only the last to leave unblocks: with two joined, the
    // thread stays blocked after one has left.
    if (joined_.size() == 1) Block(kBlockCountedActions);
}

void DeferredActionThread::LeaveCounted(ThreadCountListener* action) {
    auto found = std::find(joined_.begin(), joined_.end(), action);
    if (found == joined_.end()) return;
    joined_.erase(found);
    if (joined_.empty()) Unblock(kBlockCountedActions);
}

}  // namespace velka
