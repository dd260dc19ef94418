#pragma once

#include <vector>

#include "dom/scheduler/script_thread.h"

namespace velka {

class ThreadCountListener;

// A batch of actions a script queued to happen after it (navigations,
// window closing, zoom changes): while it waits its scheduler takes no new
// work. It runs no script; each action hears whether the document's unload
// event ran first, then the actions are performed in order. The unload
// event runs when the last action takes the page away and the page
// listens for it.
class DeferredActionThread : public ScriptThread {
public:
    DeferredActionThread() : ScriptThread(nullptr) {}
    // Deletes the actions; counted actions of other schedulers that wait
    // for this thread forget it.
    ~DeferredActionThread() override;

    // Adds an action by the rules of finality and replacement; answers
    // whether it was kept (an action that is not kept is deleted). in_use:
    // the scheduler runs this thread now.
    bool AddAction(ScriptThreadListener* action, bool in_use);
    // Whether an action of that finality would be kept.
    [[nodiscard]] bool CanAddAction(bool in_use) const;
    [[nodiscard]] ScriptThreadListener* LastAction() const {
        return static_cast<ScriptThreadListener*>(actions_.Last());
    }

    [[nodiscard]] int Execute(int32_t* budget) override;
    [[nodiscard]] ScriptThreadType GetType() const override { return ScriptThreadType::kDeferredAction; }
    [[nodiscard]] int SignalListeners(int status) override;

    // Counted actions of other schedulers this thread waits for.
    void JoinCounted(ThreadCountListener* action);
    void LeaveCounted(ThreadCountListener* action);

private:
    // Queues the page's unload event ahead of this thread:
    // kScriptEventQueued, kScriptEventNotHandled or a negative status.
    [[nodiscard]] int FireUnload();

    ListHead actions_;
    std::vector<ThreadCountListener*> joined_;
    // The unload event ran before the actions.
    bool unload_ = false;
};

}  // namespace velka
