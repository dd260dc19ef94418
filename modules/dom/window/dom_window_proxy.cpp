// The references by which scripts hold other windows across their
// navigations, and the runtime without document they are bound to.

#include "dom/window/dom_window_proxy.h"

#include <new>

#include "core/status.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/window/dom_window.h"
#include "dom/window/window_access.h"
#include "ecmascript/embedding/context_interface.h"

namespace velka {

namespace {

// Returns a reference to the static pointer, so that making and closing the runtime both write the
// one slot.
DomGlobalContext*& SharedRuntime() {
    static DomGlobalContext* runtime = nullptr;
    return runtime;
}

// The runtime all proxies are bound to, made on first use; null when it
// cannot be made.
DomGlobalContext* EnsureSharedRuntime() {
    DomGlobalContext*& runtime = SharedRuntime();
    if (runtime) return runtime;
    auto* made = new (std::nothrow) DomGlobalContext;
    if (!made) return nullptr;
    if (made->CreateWithoutDocument() < 0) {
        // Once its keep-alive object exists, the collector owns it.
        if (made->keep_alive) {
            made->Close();
        } else {
            delete made;
        }
        return nullptr;
    }
    // Stored only after creation succeeded; a failed attempt leaves the slot null, and the next
    // call tries again.
    runtime = made;
    return runtime;
}

}  // namespace

// The holder is told only while holder_ is set; Release and a failed Create clear it first.
DomWindowProxy::~DomWindowProxy() {
    if (holder_) holder_->ForgetWindowScriptObject();
}

int DomWindowProxy::Create(DocumentHolder* holder, DomWindowProxy*& out) {
    out = nullptr;
    DomGlobalContext* runtime = EnsureSharedRuntime();
    if (!runtime || !runtime->global_object || !GlobalScriptEngineManager) return kStatusOutOfMemory;
    auto* proxy = new (std::nothrow) DomWindowProxy(holder);
    if (!proxy) return kStatusOutOfMemory;
    if (proxy->Bind(runtime, EsGetStandardPrototype(runtime->global_object, kObjectPrototype), "Object",
                    false) < 0 ||
        !GlobalScriptEngineManager->Protect(proxy->EngineObject())) {
        // A bound proxy goes with its engine object.
        proxy->holder_ = nullptr;
        // Without an engine object no collector will free the proxy, so it is deleted here.
        if (!proxy->EngineObject()) delete proxy;
        return kStatusOutOfMemory;
    }
    out = proxy;
    return kStatusOk;
}

// The slot is emptied even when nothing was made, so a later Create would build a new runtime.
void DomWindowProxy::CloseSharedRuntime() {
    DomGlobalContext*& runtime = SharedRuntime();
    if (runtime) runtime->Close();
    runtime = nullptr;
}

// Looked up afresh on each call and never cached, which is how one proxy follows its holder from
// document to document.
DomWindow* DomWindowProxy::Target() const {
    TopLevelDocument* document = holder_ ? holder_->GetCurrentTopLevelDocument() : nullptr;
    if (!document || document->ConstructScriptEnvironment() < 0) return nullptr;
    return WindowObjectOf(static_cast<DocumentScripting*>(document->GetScriptEnvironment()));
}

// Falls back to the proxy's own engine object when Target gives no window; property reads then
// arrive at GetAtom below.
int DomWindowProxy::GetTargetObject(ScriptObject** out) {
    DomWindow* window = Target();
    *out = window && window->EngineObject() ? window->EngineObject() : EngineObject();
    return kStatusOk;
}

int DomWindowProxy::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    // Reached only without a window: one that is gone reads as closed.
    if (atom != kAtomClosed) return kGetNotFound;
    // True once holder_ is cleared; a holder that is still there but shows no document reads as
    // false.
    DomSetReturnBoolean(out, holder_ == nullptr);
    return kGetFound;
}

// holder_ is cleared before the protection ends, so that the destructor, whenever collection runs
// it, does not call back into the departing holder.
void DomWindowProxy::Release() {
    holder_ = nullptr;
    if (GlobalScriptEngineManager && EngineObject()) GlobalScriptEngineManager->Unprotect(EngineObject());
}

void DomWindowProxy::ExpectWrittenPage(const UrlRecord* page, unsigned opaque_origin) {
    written_page_ = page;
    written_origin_ = opaque_origin;
}

// After ExpectWrittenPage(A, 7), taking A gives 7 and taking A again gives 0; taking B first gives
// 0 and also drops the 7. A null page gives 0.
unsigned DomWindowProxy::TakeWrittenOrigin(const UrlRecord* page) {
    const unsigned origin = page && page == written_page_ ? written_origin_ : 0;
    written_page_ = nullptr;
    written_origin_ = 0;
    return origin;
}

DomWindowProxy* WindowProxyOfHolder(DocumentHolder* holder) {
    WindowProxyHandle* handle = nullptr;
    if (!holder || holder->GetWindowScriptObject(handle) < 0) return nullptr;
    return static_cast<DomWindowProxy*>(handle);
}

}  // namespace velka
