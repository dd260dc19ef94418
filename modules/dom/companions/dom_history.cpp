/*
 * Shows scripts a window's history and lets them move through it. Reads take the address from the
 * document's holder and the length from the browser window's entry range, so nothing is cached
 * here. The three moving methods share one function that turns a step into a clamped target entry
 * and queues the move on the document's scheduler, while a step of zero goes to the window's
 * location as a reload.
 */
#include "dom/companions/dom_history.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/status.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "dom/companions/dom_location.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/scheduler/thread_actions.h"
#include "dom/window/dom_window.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The value of go: its step comes from its argument.
constexpr int32_t kGo = 0;

}  // namespace

int DomHistory::Create(DomWindow* window, DomHistory*& out) {
    out = nullptr;
    DomGlobalContext* runtime = window->GetDomRuntime();
    auto* history = new (std::nothrow) DomHistory(window);
    if (!history) return kStatusOutOfMemory;
    ScriptObject* prototype = runtime ? runtime->GetPrototype(kProtoHistory) : nullptr;
    if (!prototype || history->Bind(runtime, prototype, "History", false) < 0) {
        // A failed Bind may still have left an engine object attached; the history is deleted here
        // only when it has none.
        if (!history->EngineObject()) delete history;
        return kStatusOutOfMemory;
    }
    out = history;
    return kStatusOk;
}

int DomHistory::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    if (atom != kAtomCurrent && atom != kAtomLength) return kGetNotFound;
    BrowserWindow* window = window_->GetBrowserWindow();
    if (atom == kAtomLength) {
        // With a lowest entry of 3 and the current one at 5 this gives 2; entries after the
        // current one are not counted.
        DomSetReturnNumber(out, window ? window->HistoryCurrent() - window->HistoryMin() : 0);
        return kGetFound;
    }
    DocumentScripting* environment = window_->Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    DocumentHolder* holder = document ? static_cast<DocumentBase*>(document)->Holder() : nullptr;
    // One operand is a temporary, so the whole expression is, and the reference keeps that handle
    // alive until the function returns.
    const UrlHandle& current = holder ? holder->CurrentUrl() : UrlHandle();
    const char16_t* text = current.IsEmpty() ? u"" : current.Record()->Name().GetUniName(kUrlNameWithoutUser);
    DomSetReturnString(out, text);
    return kGetFound;
}

int DomHistory::PutAtom(int atom, HostValue* value, ScriptObject*, ScriptGlobalContext*) {
    if (atom != kAtomCurrent && atom != kAtomLength) return kPutNotHandled;
    return DomThrowExceptionForPut(this, DomExceptionCode::kInvalidModification, value);
}

unsigned DomMoveInHistory(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                          ScriptGlobalContext* runtime, int32_t step) {
    *result = HostValue::Undefined();
    DomWindow* window = DomIsOfType(self, kDomHistory)  ? static_cast<DomHistory*>(self)->Window()
                        : DomIsOfType(self, kDomWindow) ? static_cast<DomWindow*>(self)
                                                         : nullptr;
    if (!window) return kCallValue;
    if (!DomCheckSameOrigin(self->Runtime(), runtime)) return kCallSecurityError;
    DocumentScripting* environment = window->Environment();
    BrowserWindow* browser = window->GetBrowserWindow();
    if (!environment || !environment->GetDocument() || !browser) return kCallValue;
    // A go without an argument keeps step 0 and so reloads, just as go(0) does.
    if (step == kGo && count >= 1) {
        if (arguments[0].type != kHostNumber || !std::isfinite(arguments[0].payload.number)) return kCallValue;
        // Bounding before the cast keeps huge numbers inside int32_t. Fractions are cut toward
        // zero: 2.7 moves by 2, and -0.5 becomes 0 and reloads.
        step = static_cast<int32_t>(std::fmax(-1e9, std::fmin(1e9, std::trunc(arguments[0].payload.number))));
    }
    if (step == 0) {
        DomLocation* location = window->GetLocation();
        if (location && location->Reload() == kPutNoMemory) return kCallNoMemory;
        return kCallValue;
    }
    // Steps past either end stop at that end: with entries 0 to 4 and the current one at 3, go(5)
    // targets 4.
    const int target = std::clamp(browser->HistoryCurrent() + step, browser->HistoryMin(), browser->HistoryMax());
    auto* move = new (std::nothrow) HistoryMoveListener(browser, target);
    if (!move) return kCallNoMemory;
    const int status = environment->GetScheduler()->QueueDeferredAction(move, nullptr);
    return status == kStatusOutOfMemory ? kCallNoMemory : kCallValue;
}

const DomValuedMethodRow kHistoryMethods[] = {
    {DomMoveInHistory, -1, "back", ""},
    {DomMoveInHistory, 1, "forward", ""},
    {DomMoveInHistory, kGo, "go", ""},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
