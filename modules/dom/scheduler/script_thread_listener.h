#pragma once

#include "core/containers/list_link.h"

namespace velka {

class ScriptThread;

// What a thread tells its listeners (ScriptThread::SignalListeners).
enum ThreadSignal : int {
    kSignalNotice = 0,  // a deferred-action thread was queued; listeners stay
    kSignalCancelled = 1,
    kSignalFinished = 2,
    kSignalFailed = 3,
};

// How an action of a deferred-action thread combines with the actions
// queued before it (ScriptScheduler::QueueDeferredAction).
struct ActionKind {
    bool final_action = false;  // later actions of the same script are dropped
    bool replaceable = false;   // a later action of the same kind replaces it
    bool wants_unload = false;  // the document's unload event runs first
    bool counted = false;       // joins a deferred-action thread of another scheduler
};

// Learns that a thread ended; as an action of a deferred-action thread it
// is also performed. Owned by the thread it belongs to.
class ScriptThreadListener : public ListLink {
public:
    explicit ScriptThreadListener(ActionKind kind = {}) : kind_(kind) {}
    ~ScriptThreadListener() override { Unlink(); }

    // A listener hears the thread's signal (ThreadSignal); an action hears
    // whether the unload event will run (1) before it is performed. 0, or a
    // negative status (-2 out of memory).
    [[nodiscard]] virtual int OnSignal(ScriptThread* thread, int status);
    [[nodiscard]] virtual int Perform(ScriptThread* thread);
    // A counted action joins the waiting thread of its kind.
    virtual void Join() {}

    const ActionKind& Kind() const { return kind_; }
    bool IsLast() const { return Next() == nullptr; }

private:
    ActionKind kind_;
};

}  // namespace velka
