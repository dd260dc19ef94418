// How one window reaches another: the navigation access check, the window
// objects of holders and frames, and navigations started by scripts.

#include "dom/window/window_access.h"

#include <new>
#include <string_view>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/services/document_hooks.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/scheduler/deferred_url_load_listener.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/window/dom_window.h"
#include "dom/window/dom_window_proxy.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Security levels that mean no secure connection: none, and no security
// information at all.
constexpr int kNoSecurity = 0;
constexpr int kNoSecurityInformation = 10;

// The root of the document's frames. A page's IFRAMEs that layout has not
// reached yet get their frames first, in document order, so that scripts
// find every one of them (by index, by name, counted) before the page is
// laid out.
FrameNode* FramesRoot(TopLevelDocument* document) {
    if (!document) return nullptr;
    if (document->FramesetRoot()) return document->FramesetRoot();
    ParserDriver* driver = document->GetParserDriver();
    for (TreeNode* node = driver ? driver->GetRootElement() : nullptr; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (!element->IsHtmlType(kTagIframe) || document->FindInlineFrame(element)) continue;
        // An IFRAME the page does not admit gets no frame; the others do.
        if (document->GetOrCreateInlineFrame(element, DocumentHooks::kInlineFrameWidth,
                                             DocumentHooks::kInlineFrameHeight) == kStatusOutOfMemory)
            break;
    }
    return document->InlineFrameRoot();
}

// The leaf frames (those with a holder) below the root, in tree order.
FrameNode* NextLeaf(FrameNode* root, FrameNode* node) {
    for (node = node ? node->NextInTree(root) : root; node; node = node->NextInTree(root))
        if (node->Holder()) return node;
    return nullptr;
}

}  // namespace

bool IsSecurelyLoaded(TopLevelDocument* document) {
    const UrlHandle& url = document->Url();
    UrlLoadState* state = url.IsEmpty() ? nullptr : url.Record()->LoadState();
    if (!state) return false;
    const int level = state->SecurityLevel();
    return level != kNoSecurity && level != kNoSecurityInformation;
}

NavigationAccess CheckNavigationAccess(ScriptGlobalContext* accessed, ScriptGlobalContext* caller) {
    if (DomCheckSameOrigin(accessed, caller)) return NavigationAccess::kAllowed;
    DomGlobalContext* runtime = AsDomRuntime(accessed);
    DocumentScripting* environment = runtime ? runtime->GetEnvironment() : nullptr;
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    if (!document || !IsSecurelyLoaded(document)) return NavigationAccess::kWeaklyAllowed;
    return NavigationAccess::kRefused;
}

DomWindow* WindowObjectOf(DocumentScripting* environment) {
    DomObject* window = environment ? environment->GetWindow() : nullptr;
    return DomIsOfType(window, kDomWindow) ? static_cast<DomWindow*>(window) : nullptr;
}

DomObject* WindowObjectOfHolder(DocumentHolder* holder) {
    if (!holder) return nullptr;
    TopLevelDocument* document = holder->GetCurrentTopLevelDocument();
    if (!document && !holder->GetCurrentDocument() &&
        (holder->LoadState() == DocumentHolder::kIdle || holder->LoadState() == DocumentHolder::kShown)) {
        // A frame that shows nothing gets an empty page to be scripted.
        if (holder->LoadUrl(UrlHandle(), UrlHandle(), DocumentHolder::LoadArguments{}) < 0) return nullptr;
        document = holder->GetCurrentTopLevelDocument();
    }
    // The proxy stands for the window while its page is still loading too.
    if (document && document->ConstructScriptEnvironment() == kStatusOutOfMemory) return nullptr;
    return WindowProxyOfHolder(holder);
}

int CountDocumentFrames(TopLevelDocument* document) {
    FrameNode* root = FramesRoot(document);
    int count = 0;
    for (FrameNode* node = NextLeaf(root, nullptr); node; node = NextLeaf(root, node)) ++count;
    return count;
}

FrameNode* DocumentFrameAt(TopLevelDocument* document, int index) {
    FrameNode* root = FramesRoot(document);
    for (FrameNode* node = NextLeaf(root, nullptr); node; node = NextLeaf(root, node))
        if (index-- == 0) return node;
    return nullptr;
}

FrameNode* DocumentFrameNamed(TopLevelDocument* document, const char16_t* name) {
    FrameNode* root = FramesRoot(document);
    if (!name) return nullptr;
    for (FrameNode* node = NextLeaf(root, nullptr); node; node = NextLeaf(root, node))
        if (node->Name() && std::u16string_view(node->Name()) == name) return node;
    return nullptr;
}

FrameNode* FrameNodeOf(TopLevelDocument* document) {
    DocumentHolder* holder = document ? static_cast<DocumentBase*>(document)->Holder() : nullptr;
    DocumentBase* parent = holder ? holder->ParentDocument() : nullptr;
    if (!parent || parent->GetKind() != DocumentBase::kKindTopLevel) return nullptr;
    FrameNode* root = FramesRoot(static_cast<TopLevelDocument*>(parent));
    for (FrameNode* node = NextLeaf(root, nullptr); node; node = NextLeaf(root, node))
        if (node->Holder() == holder) return node;
    return nullptr;
}

int FrameWindowResult(FrameNode* frame, HostValue* out) {
    if (!out) return kGetFound;
    MarkupElement* element = frame->FindFrameElement();
    const int type = element && element->IsHtml() ? element->Type() : 0;
    if (type != kTagFrame && type != kTagIframe) {
        *out = HostValue::Null();
        return kGetFound;
    }
    DomSetReturnObject(out, WindowObjectOfHolder(frame->Holder()));
    return kGetFound;
}

bool IsBlankAddress(const UrlHandle& url) {
    if (url.IsEmpty()) return true;
    const char16_t* address = url.Record()->Name().GetUniName(kUrlNameWithoutUser);
    return address && std::u16string_view(address) == u"about:blank";
}

bool IsJavascriptUrl(const UrlHandle& url) {
    return !url.IsEmpty() && url.Record()->Name().GetType() == kUrlTypeJavascript;
}

int NavigateHolder(DocumentHolder* holder, const UrlHandle& url, const UrlHandle& referrer,
                   ScriptNavigation how) {
    // Nothing navigates from a page's handlers while it is being left.
    if (url.IsEmpty() || ScriptScheduler::IsFinalRunUnderWay()) return kStatusOk;
    // A document with scripts loads once its running script is done; one
    // without, and a move to a fragment of the document shown, at once.
    TopLevelDocument* shown = holder->GetCurrentTopLevelDocument();
    auto* environment = shown ? static_cast<DocumentScripting*>(shown->GetScriptEnvironment()) : nullptr;
    ScriptScheduler* scheduler = environment ? environment->GetScheduler() : nullptr;
    const bool fragment_move =
        scheduler && !how.reload && url.GetFragmentName() && url.Record() == shown->Url().Record();
    if (!scheduler || fragment_move) return DeferredUrlLoadListener::StartLoad(holder, url, referrer, how);
    auto* action = new (std::nothrow) DeferredUrlLoadListener(holder, url, referrer, how);
    if (!action) return kStatusOutOfMemory;
    const int status = scheduler->QueueDeferredAction(action, nullptr);
    if (status < 0) return status;
    // Scripts that no longer run there (the page was stopped or is being
    // left) hold nothing back.
    return status == kThreadRefused ? DeferredUrlLoadListener::StartLoad(holder, url, referrer, how)
                                    : kStatusOk;
}

}  // namespace velka

namespace velka {

UrlHandle CallerBaseUrl(ScriptGlobalContext* caller) {
    DomGlobalContext* runtime = AsDomRuntime(caller);
    DocumentScripting* environment = runtime ? runtime->GetEnvironment() : nullptr;
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    if (!document) return UrlHandle();
    DocumentTree* tree = environment->GetDocumentTree();
    return tree && tree->BaseUrl() ? *tree->BaseUrl() : document->Url();
}

void ResolveForCaller(ScriptGlobalContext* caller, const char16_t* text, UrlHandle& out, UrlHandle& base) {
    out = UrlHandle();
    base = CallerBaseUrl(caller);
    if (!text || !*text || !GlobalUrlManager) return;
    if (base.IsEmpty()) {
        GlobalUrlManager->GetUrl(text, out);
    } else {
        GlobalUrlManager->GetRelativeUrl(base, text, false, out);
    }
}

}  // namespace velka
