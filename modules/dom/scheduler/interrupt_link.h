#pragma once

#include "dom/scheduler/script_thread_listener.h"

namespace velka {

// Ties a thread that a script of another document started (the
// interrupting thread) to that script's thread (the foreign thread): the
// foreign thread stays blocked (reason 8) until the interrupting thread
// ends, and when the foreign thread ends first the interrupting thread is
// cancelled. One face listens to each thread; each forgets the other when
// it goes.
class InterruptLink : public ScriptThreadListener {
public:
    // Blocks the foreign thread and attaches both faces. Null when out of
    // memory (nothing attached).
    [[nodiscard]] static InterruptLink* Create(ScriptThread* interrupting, ScriptThread* foreign);
    ~InterruptLink() override;

    // The interrupting thread ended: the foreign thread goes on.
    [[nodiscard]] int OnSignal(ScriptThread* thread, int status) override;

private:
    class ForeignFace;
    InterruptLink(ScriptThread* interrupting, ScriptThread* foreign)
        : interrupting_(interrupting), foreign_(foreign) {}

    ScriptThread* interrupting_;
    ScriptThread* foreign_;
    ForeignFace* face_ = nullptr;
};

}  // namespace velka
