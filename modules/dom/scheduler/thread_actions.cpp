/*
 * Performs the actions of a deferred-action thread: most pass one request to the window or
 * document holder, while the counting one joins another thread and leaves it when performed.
 */
#include "dom/scheduler/thread_actions.h"

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "dom/scheduler/deferred_action_thread.h"

namespace velka {

int CloseWindowListener::Perform(ScriptThread*) {
    MessageDispatcher* dispatcher = window_->GetMessageDispatcher();
    // A missing dispatcher and a refused post give the same status.
    if (!dispatcher || !dispatcher->PostMessage(MSG_CLOSE_WINDOW, 0, 0)) return kStatusOutOfMemory;
    return 0;
}

int StopLoadingListener::Perform(ScriptThread*) {
    holder_->StopLoading(false, true);
    return 0;
}

int ScaleChangeListener::Perform(ScriptThread*) {
    window_->SetScale(scale_);
    return 0;
}

int HistoryMoveListener::Perform(ScriptThread*) {
    window_->GoToHistoryPosition(number_);
    return 0;
}

void ThreadCountListener::Join() {
    // Leave clears waiting_, so a listener that has left does not join again.
    if (!waiting_ || joined_) return;
    joined_ = true;
    waiting_->JoinCounted(this);
}

int ThreadCountListener::Perform(ScriptThread*) {
    Leave();
    return 0;
}

void ThreadCountListener::Leave() {
    if (!waiting_ || !joined_) return;
    joined_ = false;
    // Both fields are cleared before the call, so a nested Leave returns at once.
    DeferredActionThread* waiting = waiting_;
    waiting_ = nullptr;
    waiting->LeaveCounted(this);
}

}  // namespace velka
