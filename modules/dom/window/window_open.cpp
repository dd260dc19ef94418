// window.open: the target by name, who may navigate whom, the feature
// string, the popup rule and the window made through the user interface.

#include "core/prefs/preference_store.h"
#include "dom/window/window_open.h"

#include <new>
#include <string>
#include <string_view>

#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "documents/window/window_manager.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/event_types.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_origin.h"
#include "dom/object/dom_results.h"
#include "dom/scheduler/script_thread.h"
#include "dom/window/dom_window.h"
#include "dom/window/window_access.h"
#include "dom/window/window_ui_request.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

const char16_t* StringArgument(HostValue* arguments, int32_t count, int32_t at) {
    return count > at && arguments[at].type == kHostString ? arguments[at].payload.string : nullptr;
}

// Whether no user action led to the call: a load, unload or error handler,
// or a script of the page being parsed (timers inherit where they were
// set).
bool IsUnrequested(ScriptGlobalContext* runtime) {
    const ScriptThread* thread = DomGetRunningThread(runtime);
    if (!thread) return false;
    const ThreadOriginInfo origin = thread->GetOriginInfo();
    if (origin.type == static_cast<int32_t>(ScriptThreadType::kInlineScript)) return true;
    return origin.type == static_cast<int32_t>(ScriptThreadType::kEvent) &&
           (origin.words[0] == kDomEventLoad || origin.words[0] == kDomEventUnload ||
            origin.words[0] == kDomEventError);
}

DomGlobalContext* RuntimeOf(TopLevelDocument* document) {
    auto* environment = static_cast<DocumentScripting*>(document->GetScriptEnvironment());
    return environment ? environment->GetRuntime() : nullptr;
}

TopLevelDocument* CallerDocument(ScriptGlobalContext* caller) {
    DomGlobalContext* runtime = AsDomRuntime(caller);
    DocumentScripting* environment = runtime ? runtime->GetEnvironment() : nullptr;
    return environment ? environment->GetDocument() : nullptr;
}

// Whether the caller may reuse a browser window it found by name: it opened
// it, or the page the window shows has the caller's origin or that of the
// address to open.
bool MayReuseWindow(BrowserWindow* target, ScriptGlobalContext* caller, const UrlHandle& url) {
    TopLevelDocument* own = CallerDocument(caller);
    if (own && target->GetOpenerDocument() == own) return true;
    TopLevelDocument* shown = target->Holder() ? target->Holder()->GetCurrentTopLevelDocument() : nullptr;
    if (!shown) return false;
    if (shown->ConstructScriptEnvironment() < 0) return false;
    DomGlobalContext* runtime = RuntimeOf(shown);
    std::u16string storage;
    const DomOrigin origin = runtime ? runtime->GetOrigin() : DomOriginOfUrl(shown->Url(), storage);
    if (runtime ? DomCheckSameOrigin(runtime, caller) : own && DomSameOriginUrls(shown->Url(), own->Url()))
        return true;
    std::u16string wanted_storage;
    return !url.IsEmpty() && IsSameDomOrigin(origin, DomOriginOfUrl(url, wanted_storage));
}

BrowserWindow* FindNamedWindow(const char16_t* name, ScriptGlobalContext* caller, const UrlHandle& url) {
    if (!GlobalWindowManager) return nullptr;
    for (BrowserWindow* window = GlobalWindowManager->FirstWindow(); window; window = WindowManager::NextWindow(window)) {
        const char16_t* own = window->GetName();
        if (own && std::u16string_view(own) == name && MayReuseWindow(window, caller, url)) return window;
    }
    return nullptr;
}

// Whether a document without scripts may be navigated by the caller: of
// its origin, or loaded over no secure connection and not to a javascript:
// URL.
bool MayNavigateUnscripted(DocumentBase* shown, ScriptGlobalContext* caller, const UrlHandle& url) {
    TopLevelDocument* own = CallerDocument(caller);
    if (own && DomSameOriginUrls(shown->Url(), own->Url())) return true;
    const bool secure =
        shown->GetKind() == DocumentBase::kKindTopLevel && IsSecurelyLoaded(static_cast<TopLevelDocument*>(shown));
    return !secure && !IsJavascriptUrl(url);
}

// Navigates a frame or window that exists and answers its window object.
unsigned NavigateTarget(DocumentHolder* holder, const WindowOpenOrder& order, ScriptGlobalContext* caller,
                        HostValue* result) {
    if (TopLevelDocument* shown = holder->GetCurrentTopLevelDocument()) {
        if (shown->ConstructScriptEnvironment() == kStatusOutOfMemory) return kCallNoMemory;
        if (DomGlobalContext* runtime = RuntimeOf(shown)) {
            const NavigationAccess access = CheckNavigationAccess(runtime, caller);
            if (access == NavigationAccess::kRefused ||
                (access == NavigationAccess::kWeaklyAllowed && IsJavascriptUrl(order.url)))
                return kCallSecurityError;
        } else if (!MayNavigateUnscripted(shown, caller, order.url)) {
            return kCallSecurityError;
        }
    } else if (DocumentBase* current = holder->GetCurrentDocument();
               current && !MayNavigateUnscripted(current, caller, order.url)) {
        return kCallSecurityError;
    }
    if (!order.url.IsEmpty() &&
        NavigateHolder(holder, order.url, order.referrer, {.replace_entry = order.replace}) < 0)
        return kCallNoMemory;
    DomSetReturnObject(result, WindowObjectOfHolder(holder));
    return kCallValue;
}

// Makes the window the order asks for, opened by the window's document.
unsigned MakeWindow(DomWindow* window, const WindowOpenOrder& order, HostValue* result) {
    BrowserWindow* opener = window->GetBrowserWindow();
    TopLevelDocument* document = window->Document();
    if (!opener || !document || !GlobalWindowManager) return kCallValue;
    const WindowFeatures& features = order.features;
    BrowserWindow* made = GlobalWindowManager->CreateWindowThroughUi(opener, features.left, features.top,
                                                                     features.width, features.height, true, -1);
    if (!made) return kCallValue;
    if (!order.name.empty() && made->SetName(order.name.c_str()) < 0) return kCallNoMemory;
    made->SetOpener(opener, static_cast<DocumentBase*>(document)->FrameId());
    // The window takes the position and size asked for; what is not asked
    // for stays as the window manager chose it.
    if (WindowUiListener* ui = made->UiListener()) {
        int x = 0;
        int y = 0;
        if (features.left >= 0 || features.top >= 0) {
            ui->GetOuterPosition(made->Controller(), x, y);
            ui->SetOuterPosition(made->Controller(), features.left >= 0 ? features.left : x,
                                 features.top >= 0 ? features.top : y);
        }
        if (features.width > 0 || features.height > 0) {
            ui->GetOuterSize(made->Controller(), x, y);
            ui->SetOuterSize(made->Controller(), features.width > 0 ? features.width : x,
                             features.height > 0 ? features.height : y);
        }
    }
    // The window shows an empty page first, whose window object the
    // opener gets at once; the address asked for loads over it. Without an
    // address the empty page takes the opener's address, so that the
    // opener may script it (and write into it).
    DocumentHolder* holder = made->Holder();
    if (!holder) return kCallValue;
    if (holder->LoadUrl(UrlHandle(), order.referrer, DocumentHolder::LoadArguments{}) == kStatusOutOfMemory)
        return kCallNoMemory;
    TopLevelDocument* empty = holder->GetCurrentTopLevelDocument();
    if (order.url.IsEmpty() && empty && empty->Url().IsEmpty()) empty->SetUrl(order.referrer);
    DomSetReturnObject(result, WindowObjectOfHolder(holder));
    if (order.url.IsEmpty()) {
        // Its scripts take the opener's origin as it is: an opaque one
        // (a data: page's) is no other page's.
        DomGlobalContext* runtime = empty ? RuntimeOf(empty) : nullptr;
        DomGlobalContext* own = window->GetDomRuntime();
        if (runtime && own && runtime->SetOrigin(own->GetOrigin()) < 0) return kCallNoMemory;
        return kCallValue;
    }
    DocumentHolder::LoadArguments arguments;
    arguments.load_flags = 1;
    return holder->LoadUrl(order.url, order.referrer, arguments) == kStatusOutOfMemory ? kCallNoMemory : kCallValue;
}

}  // namespace

unsigned DomOpenWindow(DomWindow* window, HostValue* arguments, int32_t count, HostValue* result,
                       ScriptGlobalContext* runtime) {
    *result = HostValue::Undefined();
    TopLevelDocument* document = window->Document();
    BrowserWindow* browser = window->GetBrowserWindow();
    if (!document || !browser) return kCallValue;
    WindowOpenOrder order;
    const char16_t* name = StringArgument(arguments, count, 1);
    UrlHandle base;
    try {
        ResolveForCaller(runtime, StringArgument(arguments, count, 0), order.url, base);
        if (name) order.name = name;
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    order.referrer = document->Url();
    order.replace = count > 3 && arguments[3].type == kHostBoolean && arguments[3].payload.boolean != 0;
    order.refuse = IntegerPrefOrDefault(kPrefIgnoreTarget) != 0;
    const bool unrequested = IsUnrequested(runtime);
    if (unrequested && IntegerPrefOrDefault(kPrefIgnoreUnrequestedPopups)) order.refuse = true;

    if (name) {
        const char16_t* unresolved = name;
        int frame_id = -1;
        document->ResolveTargetName(unresolved, frame_id);
        DocumentHolder* holder = nullptr;
        if (!unresolved && frame_id != kNewWindowFrame) {
            holder = browser->GetDocumentHolder(frame_id);
        } else if (unresolved) {
            BrowserWindow* found = FindNamedWindow(unresolved, runtime, order.url);
            holder = found ? found->Holder() : nullptr;
        }
        if (holder) return NavigateTarget(holder, order, runtime, result);
    }

    if (count > 2) {
        const char16_t* text = StringArgument(arguments, count, 2);
        if (ParseWindowFeatures(text ? text : u"", order.features) < 0) return kCallNoMemory;
        if (order.features.location == 0 && !IntegerPrefOrDefault(kPrefAllowScriptToHideAddress))
            order.features.location = -1;
    }
    WindowUiRequest* request = nullptr;
    if (const unsigned made = WindowUiRequest::Create(window, WindowDialogKind::kOpen, request); !request)
        return made;
    request->Order() = order;
    if (WindowUiListener* ui = browser->UiListener()) {
        OpenWindowRecord record;
        const char16_t* text =
            order.url.IsEmpty() ? u"" : order.url.Record()->Name().GetUniName(kUrlNameWithoutUser);
        record.url = text ? text : u"";
        record.name = request->Order().name.c_str();
        record.features = order.features;
        record.refuse = order.refuse;
        record.unrequested = unrequested;
        ui->AskOpenWindow(browser->Controller(), record, request);
    } else {
        request->OnOpenWindowAnswered(0);
    }
    if (!request->IsDone()) return request->Wait(runtime, result);
    return DomOpenWindowAnswered(window, request, result);
}

unsigned DomOpenWindowAnswered(DomWindow* window, WindowUiRequest* request, HostValue* result) {
    *result = HostValue::Null();
    if (request->Order().refuse) return kCallValue;
    *result = HostValue::Undefined();
    return MakeWindow(window, request->Order(), result);
}

}  // namespace velka
