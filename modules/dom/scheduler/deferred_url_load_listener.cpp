/*
 * Starts a page load for a frame, either at once through StartLoad or later as a queued action
 * that remembers window and frame by number. OnSignal starts it early when the action is the last
 * one, and Perform catches up when it did not; started_ keeps the two to one start between them.
 */
#include "dom/scheduler/deferred_url_load_listener.h"

#include <cstdint>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "documents/window/window_manager.h"
#include "url/records/url_record.h"

namespace velka {

DeferredUrlLoadListener::DeferredUrlLoadListener(DocumentHolder* holder, const UrlHandle& url,
                                                 const UrlHandle& referrer, ScriptNavigation how)
    : ScriptThreadListener({.replaceable = true, .wants_unload = !how.reload}),
      window_id_(holder->GetWindow() ? holder->GetWindow()->Id() : -1),
      frame_id_(holder->GetFrameId()),
      url_(url),
      referrer_(referrer),
      how_(how) {}

int DeferredUrlLoadListener::OnSignal(ScriptThread*, int) {
    return IsLast() ? Start() : kStatusOk;
}

int DeferredUrlLoadListener::Perform(ScriptThread*) {
    return started_ ? kStatusOk : Start();
}

int DeferredUrlLoadListener::Start() {
    // Set before the lookup, so that a window that has gone counts as started and Perform does not
    // look again.
    started_ = true;
    BrowserWindow* window = GlobalWindowManager ? GlobalWindowManager->FindWindowById(window_id_) : nullptr;
    DocumentHolder* holder = window ? window->GetDocumentHolder(frame_id_) : nullptr;
    return holder ? StartLoad(holder, url_, referrer_, how_) : kStatusOk;
}

int DeferredUrlLoadListener::StartLoad(DocumentHolder* holder, const UrlHandle& url,
                                       const UrlHandle& referrer, ScriptNavigation how) {
    BrowserWindow* window = holder->GetWindow();
    MessageDispatcher* dispatcher = window ? window->GetMessageDispatcher() : nullptr;
    // A holder without a window or dispatcher, or an empty URL, is no error: the navigation just
    // does not happen.
    if (!dispatcher || url.IsEmpty()) return kStatusOk;
    // Must come before the message, which carries only the record and the frame; referrer, reload
    // and history choice travel in the holder.
    holder->SetPendingUrl(url, referrer, how.reload ? 1 : 0, false, how.replace_entry);
    UrlRecord* record = url.Record()->GetFinalRecord(true);
    if (!dispatcher->PostMessage(MSG_LOAD_PENDING_URL, reinterpret_cast<std::uintptr_t>(record),
                                 holder->GetFrameId()))
        return kStatusOutOfMemory;
    return kStatusOk;
}

}  // namespace velka
