/*
 * Carries one request a script makes of the user interface from creation to answer. Create binds
 * the object to the window's runtime and protects it, Wait blocks the calling thread and suspends
 * the call, and a reply method stores the answer and ends in Finish, which drops the protection
 * and wakes the thread. The answer can come before Wait, so callers test IsDone first.
 */
#include "dom/window/window_ui_request.h"

#include <new>

#include "dom/environment/document_scripting.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/scheduler/script_thread.h"
#include "dom/scheduler/thread_actions.h"
#include "dom/window/dom_window.h"

namespace velka {

unsigned WindowUiRequest::Create(DomWindow* window, WindowDialogKind kind, WindowUiRequest*& out) {
    out = nullptr;
    auto* request = new (std::nothrow) WindowUiRequest(kind);
    if (!request) return kCallNoMemory;
    DomGlobalContext* own = window->GetDomRuntime();
    if (request->Bind(own, own ? own->GetPrototype(kProtoNavigator) : nullptr, "Dialog", true) < 0) {
        // The request is deleted by hand just while it has no engine object; once one exists, the
        // request is left to it.
        if (!request->EngineObject()) delete request;
        return kCallNoMemory;
    }
    if (!request->Hold()) return kCallNoMemory;
    out = request;
    return kCallValue;
}

unsigned WindowUiRequest::Wait(ScriptGlobalContext* runtime, HostValue* result) {
    // The script waits for the answer; the program goes on.
    ScriptThread* thread = DomGetRunningThread(runtime);
    if (!thread) return kCallValue;
    SetThread(thread);
    thread->Block(kBlockUserInterface);
    DomSetReturnObject(result, this);
    return kCallSuspend;
}

bool WindowUiRequest::Hold() {
    held_ = GlobalScriptEngineManager && GlobalScriptEngineManager->Protect(EngineObject());
    return held_;
}

void WindowUiRequest::GetAnswer(HostValue* out) {
    switch (kind_) {
        case WindowDialogKind::kConfirm:
            DomSetReturnBoolean(out, accepted_);
            return;
        case WindowDialogKind::kPrompt:
            if (accepted_) {
                DomSetReturnString(out, text_.c_str());
                return;
            }
            [[fallthrough]];
        default:
            *out = HostValue::Undefined();
            return;
    }
}

void WindowUiRequest::OnAlertClosed() {
    Finish();
}

void WindowUiRequest::OnConfirmed(int confirmed) {
    accepted_ = confirmed != 0;
    Finish();
}

void WindowUiRequest::OnPrompted(int accepted, const char16_t* text) {
    accepted_ = accepted != 0;
    try {
        text_.assign(text ? text : u"");
    } catch (const std::bad_alloc&) {
        // The answer cannot be kept: the prompt counts as cancelled.
        accepted_ = false;
    }
    Finish();
}

void WindowUiRequest::OnOpenWindowAnswered(int kind) {
    // Other kinds, such as the 0 that DomOpenWindow passes when there is no listener, keep the
    // refusal worked out from the preferences.
    if (kind == 1) order_.refuse = false;
    if (kind == 2) order_.refuse = true;
    Finish();
}

void WindowUiRequest::Finish() {
    // A second answer must not unprotect twice. thread_ is still null when the answer came before
    // Wait, and a thread blocked for another reason is left alone.
    if (done_) return;
    done_ = true;
    if (held_ && GlobalScriptEngineManager) GlobalScriptEngineManager->Unprotect(EngineObject());
    held_ = false;
    if (thread_ && thread_->GetBlockReason() == kBlockUserInterface) thread_->Unblock(kBlockUserInterface);
}

}  // namespace velka
