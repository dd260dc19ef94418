/*
 * Turns a WML task, whether an element such as GO, PREV or REFRESH or an event attribute, into a
 * URL to load. PerformTask drives it: ResolveTask finds the URL and the task flags,
 * CollectTaskValues gathers the SETVAR pairs, and then the owner receives the pending URL and a
 * message is posted to load it. Texts pass through SubstituteVariables on the way, into buffers of
 * kTaskTextUnits that cut longer ones.
 */
#include <algorithm>
#include <memory>
#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/form_submission_port.h"
#include "doctree/services/wml_holder_port.h"
#include "doctree/text/character_classes.h"
#include "doctree/wml/wml_context.h"
#include "doctree/wml/wml_variable.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Units of the substitution buffers of task texts.
constexpr int kTaskTextUnits = 1024;

// The WML attribute of an event kind on a CARD, TEMPLATE, BODY or HTML.
int EventAttribute(int event_kind) {
    switch (event_kind) {
    case kWmlOnTimer: return kWmlAttrOntimer;
    case kWmlOnEnterForward: return kWmlAttrOnenterforward;
    case kWmlOnEnterBackward: return kWmlAttrOnenterbackward;
    // WmlAttrText answers null for this key, so an event without an attribute simply yields no
    // text.
    default: return kWmlAttrNone;
    }
}

const char16_t* WmlAttrText(const MarkupElement& element, int key) {
    return key == kWmlAttrNone ? nullptr : element.GetAttrText(key, kNsWml, false, nullptr);
}

// An attribute of a WML task element: stored under its HTML key, or by its
// name.
const char16_t* TaskAttrText(const MarkupElement& element, int key, const char16_t* name) {
    if (const char16_t* text = element.GetAttrText(key, kNsHtml, false, nullptr)) return text;
    return element.GetAttrByName(name, -2, false, nullptr);
}

const char16_t* HrefText(const MarkupElement& element) { return TaskAttrText(element, kAttrHref, u"href"); }

bool IsWml(const MarkupElement& element) { return element.GetNamespaceType() == kNamespaceWml; }

// A GO that only names a URL: no METHOD but GET, no POSTFIELD.
bool IsPlainGo(const MarkupElement& go) {
    if (const char16_t* method = TaskAttrText(go, kAttrMethod, u"method")) {
        const char16_t get[] = u"get";
        // Setting bit 0x20 folds the three letters to lower case, and the fourth round compares
        // the terminator: "GET" passes, "gets" does not. A shorter method fails at its own
        // terminator, so nothing is read past it.
        for (int i = 0; i < 4; ++i)
            if ((method[i] | (i < 3 ? 0x20 : 0)) != get[i]) return false;
    }
    // This is the first node after the GO's subtree; without it Next would lead the walk on into
    // the rest of the document.
    const TreeNode* end = go.NextSkipChildren();
    for (const TreeNode* node = go.FirstChild(); node && node != end; node = node->Next()) {
        const auto* element = static_cast<const MarkupElement*>(node);
        if (element->Type() == kWmlPostfield && IsWml(*element)) return false;
    }
    return true;
}

// The GO's CACHE-CONTROL reaches the loading state of its URL as the
// header would.
void PassCacheControl(const MarkupElement& go, const UrlHandle& url) {
    const char16_t* text = go.GetAttrByName(u"cache-control", -2, false, nullptr);
    // An empty URL has no record to use, so this test must come first.
    if (!text || url.IsEmpty() || url.Record()->EnsureLoadState() < 0) return;
    constexpr int kLongest = 2048;
    char narrow[kLongest + 1];
    int length = 0;
    // Characters outside ASCII become '?', and the text is cut at 2048; the array has one more
    // place for the terminator.
    for (; text[length] && length < kLongest; ++length)
        narrow[length] = text[length] < 0x80 ? static_cast<char>(text[length]) : '?';
    narrow[length] = 0;
    url.Record()->LoadState()->HandleCacheControlHeader(narrow);
}

}  // namespace

FormSubmissionPort* GlobalFormSubmission = nullptr;

void WmlContext::ResolveGo(UrlHandle& out, MarkupElement* go) {
    UrlHandle base;
    if (owner_) owner_->GetCurrentUrl(base);
    // A plain GO needs only its HREF resolved. One with another method or with POSTFIELDs is built
    // by the form submission port, and if that port is absent, out stays as the caller passed it.
    // A failed build clears out, which PassCacheControl then skips.
    if (IsPlainGo(*go)) {
        ResolveTaskText(out, HrefText(*go));
    } else if (GlobalFormSubmission) {
        DocumentTree* tree = owner_ ? owner_->GetCurrentTree() : nullptr;
        if (GlobalFormSubmission->BuildGoRequest(this, tree, go, base, out) < 0) out = UrlHandle();
    }
    PassCacheControl(*go, out);
}

void WmlContext::ResolveTaskText(UrlHandle& out, const char16_t* text) {
    // Leaving out untouched matters for PREV: ResolveTask has already stored the previous URL
    // there and then calls this with a null text.
    if (!text || !*text || !GlobalUrlManager) return;
    char16_t substituted[kTaskTextUnits];
    // Values are escaped by default here because they become part of a URL.
    SubstituteVariables(text, TerminatedLength(text), substituted, kTaskTextUnits, true);
    UrlHandle base;
    if (owner_) owner_->GetCurrentUrl(base);
    if (base.IsEmpty()) {
        GlobalUrlManager->GetUrl(substituted, out);
    } else {
        GlobalUrlManager->GetRelativeUrl(base, substituted, false, out);
    }
}

// Finds what the element asks for. An HTML element is judged by its own attributes, a WML element
// by the first task in its subtree, itself included. At the end either go is set and ResolveGo
// builds the URL, or text, possibly null, is resolved against the current URL.
void WmlContext::ResolveTask(UrlHandle& out, MarkupElement* element, std::uint32_t* flags, int event_kind) {
    flags_ |= kTaskResolvedFlag;
    out = UrlHandle();
    std::uint32_t task_flags = 0;
    const char16_t* text = nullptr;
    MarkupElement* go = nullptr;
    std::unique_ptr<char16_t[]> refresh_text;
    if (element && !IsWml(*element)) {
        if (element->IsHtmlType(kTagA)) {
            text = HrefText(*element);
        } else if (element->IsHtmlType(kTagBody) || element->IsHtmlType(kTagHtml)) {
            text = WmlAttrText(*element, EventAttribute(event_kind));
        } else if (element->IsHtmlType(kTagOption) && event_kind == kWmlOnPick) {
            text = WmlAttrText(*element, kWmlAttrOnpick);
        }
    } else if (element) {
        const TreeNode* end = element->NextSkipChildren();
        for (TreeNode* node = element; node && node != end; node = node->Next()) {
            auto* current = static_cast<MarkupElement*>(node);
            // Elements of other namespaces may lie between the bound element and its task; they
            // are skipped but their children are still visited.
            if (!IsWml(*current)) continue;
            const int type = current->Type();
            if (type == kWmlGo) {
                task_flags |= kGoFlag;
                go = current;
                if (EqualIgnoringAsciiCase(WmlAttrText(*current, kWmlAttrSendreferer), "true")) task_flags |= kSendRefererFlag;
                break;
            }
            if (type == kWmlPrev) {
                task_flags |= kPrevFlag;
                if (owner_) owner_->GetPreviousUrl(out);
                break;
            }
            if (type == kWmlRefresh) {
                task_flags |= kRefreshFlag;
                UrlHandle current_url;
                if (owner_) owner_->GetCurrentUrl(current_url);
                // A refresh of a named card resolves "#name" against the current URL. Without a
                // fragment text stays null, so out remains empty and only kRefreshFlag tells of
                // the task.
                const char16_t* fragment = current_url.GetUniFragmentName();
                if (fragment && *fragment) {
                    const int length = std::min(TerminatedLength(fragment), 2047);
                    // The two extra units hold the '#' and the terminator: "card2" has 5
                    // characters and takes 7 units. refresh_text is declared at the top of the
                    // method because text points into it until ResolveTaskText has run.
                    refresh_text.reset(new (std::nothrow) char16_t[length + 2]);
                    if (refresh_text) {
                        refresh_text[0] = '#';
                        std::copy(fragment, fragment + length, refresh_text.get() + 1);
                        refresh_text[length + 1] = 0;
                        text = refresh_text.get();
                    }
                }
                break;
            }
            // NOOP ends the search with no flag and no URL, so a later task in the subtree is not
            // reached.
            if (type == kWmlNoop) break;
            if (type == kWmlCard || type == kWmlTemplate) {
                // A CARD or TEMPLATE without the attribute of this event does not end the walk,
                // which goes on into its children.
                if (const char16_t* event = WmlAttrText(*current, EventAttribute(event_kind))) {
                    text = event;
                    break;
                }
            }
        }
    }
    if (flags) *flags = task_flags;
    if (go) {
        ResolveGo(out, go);
    } else {
        ResolveTaskText(out, text);
    }
}

// Works as a cursor over the SETVAR or POSTFIELD elements below a task. The caller passes restart
// first and then hands back the same current; a null current means there are no more. Name and
// value may be null even when an element is found.
void WmlContext::FindTaskChild(WmlBoundElement* bound, MarkupElement*& current, const char16_t*& name,
                               const char16_t*& value, bool restart, bool setvar) {
    name = value = nullptr;
    MarkupElement* task = bound ? bound->Element() : nullptr;
    if (!task) {
        current = nullptr;
        return;
    }
    const TreeNode* end = task->NextSkipChildren();
    // A task without children starts at itself; it is not of the wanted type, so Next leads
    // straight to end.
    TreeNode* node = restart || !current ? (task->FirstChild() ? task->FirstChild() : task) : current->Next();
    const int wanted = setvar ? kWmlSetvar : kWmlPostfield;
    for (; node && node != end; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (element->Type() == wanted && IsWml(*element)) {
            current = element;
            name = element->GetWmlName();
            value = element->GetWmlValue();
            return;
        }
    }
    current = nullptr;
}

int WmlContext::CollectTaskValues(WmlBoundElement* bound) {
    // Pairs left by an earlier task must not mix with this one's, so the list is emptied even when
    // there is no bound element.
    pending_values_.DeleteAll();
    if (!bound) return kStatusOk;
    MarkupElement* current = nullptr;
    const char16_t* name = nullptr;
    const char16_t* value = nullptr;
    char16_t name_text[kTaskTextUnits];
    char16_t value_text[kTaskTextUnits];
    for (FindTaskChild(bound, current, name, value, true, true); current;
         FindTaskChild(bound, current, name, value, false, true)) {
        if (!name) continue;
        // Substitute the value first: the name may sit in a scratch buffer.
        SubstituteVariables(value, TerminatedLength(value), value_text, kTaskTextUnits, false);
        // Escaping is off for both texts, as they become a variable's name and value and not part
        // of a URL.
        SubstituteVariables(name, TerminatedLength(name), name_text, kTaskTextUnits, false);
        if (!AddPendingValue(name_text, value_text)) return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int WmlContext::PerformTask(WmlBoundElement* bound, int event_kind) {
    UrlHandle url;
    std::uint32_t task_flags = 0;
    // The URL is resolved before the SETVAR pairs are collected, so its references are replaced by
    // the variables as they stand before this task.
    ResolveTask(url, bound ? bound->Element() : nullptr, &task_flags, event_kind);
    flags_ |= task_flags;
    const int status = CollectTaskValues(bound);
    // The timer is stopped before status is tested, so it does not keep running after a failed
    // collection. OnMessage clears the flag beforehand, so a task started by the timer itself
    // skips this.
    if (flags_ & kTimerRunsFlag) StopTimer();
    if (status < 0) return kPartial;
    if (!owner_) return kStatusOk;
    // The pending URL is set before the message is posted, so it is in place when the message
    // arrives. Without a dispatcher it is stored and no message goes out.
    owner_->SetPendingUrl(url, event_kind == kWmlOnPick);
    if (MessageDispatcher* dispatcher = owner_->WindowDispatcher())
        dispatcher->PostMessage(event_kind == kWmlOnPick ? MSG_LOAD_PENDING_URL_FLAGGED : MSG_LOAD_PENDING_URL,
                                reinterpret_cast<std::uintptr_t>(url.Record()), owner_->FrameId());
    return kStatusOk;
}

}  // namespace velka
