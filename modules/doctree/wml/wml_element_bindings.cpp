/*
 * Ties one markup element to the WmlContext of its holder: the card to take, the events and tasks
 * that belong to it, its timer and its access check. RegisterWmlBindings is the way in; it has the
 * context created when the holder has none and passes the element to an HTML or a WML branch.
 * Elements build on the context flags and bound records left by earlier ones, so a parent has to
 * be registered before its children.
 */
#include <cstdio>
#include <cstring>
#include <new>

#include "core/status.h"
#include "core/text/ascii.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/wml_holder_port.h"
#include "doctree/text/character_classes.h"
#include "doctree/wml/wml_context.h"
#include "url/records/url_handle.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Longest host-and-port text of the access check.
constexpr int kAccessTextSize = 2048;

const char16_t* WmlAttr(const MarkupElement* element, int key) {
    return element->GetAttrText(key, kNsWml, false, nullptr);
}

bool IsWmlType(const MarkupElement* element, int type) {
    return element && element->Type() == type && element->GetNamespaceType() == kNamespaceWml;
}

// A card event whose task is the element's own: the card's slot owns the
// record.
int SetCardEventOf(WmlContext* context, int kind, MarkupElement* element) {
    auto* bound = new (std::nothrow) WmlBoundElement(element);
    if (!bound) return kStatusOutOfMemory;
    return context->SetCardEvent(kind, bound);
}

// The element's task runs when the key element is activated.
int BindOwnTask(WmlContext* context, MarkupElement* element, MarkupElement* key) {
    WmlBoundElement* bound = context->BindElement(element);
    if (!bound) return kStatusOutOfMemory;
    return context->BindTask(bound, key);
}

// The events named by the attributes of a CARD or TEMPLATE.
int RegisterCardEvents(WmlContext* context, MarkupElement* element) {
    static constexpr struct {
        int key;
        int kind;
    } kEvents[] = {{kWmlAttrOnenterforward, kWmlOnEnterForward},
                   {kWmlAttrOnenterbackward, kWmlOnEnterBackward},
                   {kWmlAttrOntimer, kWmlOnTimer}};
    // The first failure ends the loop and is returned; events set before it stay set.
    for (const auto& event : kEvents)
        if (WmlAttr(element, event.key)) VELKA_RETURN_IF_FAILED(SetCardEventOf(context, event.kind, element));
    return kStatusOk;
}

int RegisterHtmlElement(WmlContext* context, MarkupElement* element) {
    if (element->IsHtmlType(kTagBody) || element->IsHtmlType(kTagHtml)) {
        // One event at most is registered for BODY or HTML, in the order timer, forward, backward,
        // while RegisterCardEvents takes each one present.
        if (WmlAttr(element, kWmlAttrOntimer)) return SetCardEventOf(context, kWmlOnTimer, element);
        if (WmlAttr(element, kWmlAttrOnenterforward)) return SetCardEventOf(context, kWmlOnEnterForward, element);
        if (WmlAttr(element, kWmlAttrOnenterbackward)) return SetCardEventOf(context, kWmlOnEnterBackward, element);
        return kStatusOk;
    }
    if (element->IsHtmlType(kTagOption) && WmlAttr(element, kWmlAttrOnpick))
        return BindOwnTask(context, element, element);
    return kStatusOk;
}

// The text the ACCESS check compares with: the host name of the URL, and a
// colon and the port when the URL names one.
void WriteAccessText(const UrlHandle& url, char* out) {
    // Start with an empty text, so that a URL without a record or host leaves a terminated string
    // that no non-empty domain matches.
    out[0] = '\0';
    const UrlRecord* record = url.IsEmpty() ? nullptr : url.Record();
    const char* host = record ? record->Name().GetHostName() : nullptr;
    if (!host) return;
    const int port = record->Name().GetWrittenPort();
    if (port) {
        std::snprintf(out, kAccessTextSize, "%s:%d", host, port);
    } else {
        std::snprintf(out, kAccessTextSize, "%s", host);
    }
}

// The domain covers the end of the text on a label boundary.
bool DomainMatches(const char16_t* domain, const char* text) {
    const int domain_length = TerminatedLength(domain);
    const int text_length = static_cast<int>(std::strlen(text));
    if (domain_length > text_length) return false;
    const int start = text_length - domain_length;
    for (int i = 0; i < domain_length; ++i)
        if (domain[i] != static_cast<unsigned char>(text[start + i])) return false;
    return start == 0 || text[start - 1] == '.';
}

// The path begins with the access path on a segment boundary.
bool PathMatches(const char16_t* access_path, const char* path) {
    if (!path) path = "/";
    // The access path "/a" matches "/a" and "/a/b" but not "/ab", where path[2] is 'b'. An access
    // path that ends in a slash is on a boundary already. A path shorter than the access path
    // fails inside the loop, at its terminator.
    int i = 0;
    for (; access_path[i]; ++i)
        if (access_path[i] != static_cast<unsigned char>(path[i])) return false;
    return (i > 0 && access_path[i - 1] == '/') || path[i] == '/' || path[i] == '\0';
}

// Each attribute is tested only when present, so an ACCESS element with neither sets no flag. The
// tests use the previous URL; when that is empty, a non-empty DOMAIN or a PATH of whatever text
// denies access.
void CheckAccess(WmlContext* context, MarkupElement* access, WmlHolderPort* holder) {
    UrlHandle referrer;
    holder->GetPreviousUrl(referrer);
    char text[kAccessTextSize];
    WriteAccessText(referrer, text);
    if (const char16_t* domain = WmlAttr(access, kWmlAttrDomain)) {
        if (!DomainMatches(domain, text)) {
            context->SetFlags(WmlContext::kAccessDeniedFlag);
            return;
        }
    }
    if (const char16_t* path = WmlAttr(access, kWmlAttrPath)) {
        const UrlRecord* record = referrer.IsEmpty() ? nullptr : referrer.Record();
        if (!record || !PathMatches(path, record->Name().GetPath())) context->SetFlags(WmlContext::kAccessDeniedFlag);
    }
}

const char16_t* OneventType(const MarkupElement* element) {
    // The XML element factory files attribute names that have no WML key under the HTML namespace,
    // hence the lookup by HTML key before the one by name.
    if (const char16_t* type = element->GetAttrText(kAttrType, kNsHtml, false, nullptr)) return type;
    return element->GetAttrByName(u"type", -2, false, nullptr);
}

int RegisterOnevent(WmlContext* context, MarkupElement* element) {
    MarkupElement* parent = element->ParentElement();
    if (!parent) return kStatusOk;
    const int kind = WmlEventKindFromName(OneventType(element));
    if (kind == kWmlOnPick) {
        // The record is made for the ONEVENT but keyed to the OPTION, as picking the option is
        // what runs it. An OPTION for which a record is found keeps that one.
        if (parent->IsHtmlType(kTagOption) && !context->FindBoundElement(parent))
            return BindOwnTask(context, element, parent);
        return kStatusOk;
    }
    if (kind == kWmlNoEvent || !(IsWmlType(parent, kWmlCard) || IsWmlType(parent, kWmlTemplate))) return kStatusOk;
    // Two records are made: the bound one lets a GO, PREV or REFRESH child find its parent through
    // FindBoundElement, the other goes into the card's event slot.
    VELKA_RETURN_IF_FAILED(BindOwnTask(context, element, element));
    return SetCardEventOf(context, kind, element);
}

// The fragment of the holder's URL, null when it has none.
const char16_t* CardName(const UrlHandle& url) {
    const char16_t* name = url.GetUniFragmentName();
    // An empty fragment, as in "deck.wml#", counts as no card name.
    return name && *name ? name : nullptr;
}

bool IsNamedCard(const MarkupElement* card, const char16_t* name) {
    int length = 0;
    const char16_t* id = card->GetId(length);
    // The comparison is exact, letter case included; a card without an id is never the named one.
    if (!id || TerminatedLength(name) != length) return false;
    for (int i = 0; i < length; ++i)
        if (name[i] != id[i]) return false;
    return true;
}

int RegisterWmlElement(WmlContext* context, MarkupElement* element, WmlHolderPort* holder,
                       MarkupElement*& current_card) {
    UrlHandle url;
    holder->GetCurrentUrl(url);
    const char16_t* card_name = CardName(url);
    // A URL that names a card takes that card, not the first one.
    const bool taking_first = !card_name && (context->Flags() & WmlContext::kFirstCardFlag);
    const int type = element->Type();
    if (type == kWmlCard) {
        // With a card name the id alone decides; without one a card is taken only while
        // kFirstCardFlag is set. Other cards leave current_card as it was.
        if (card_name ? !IsNamedCard(element, card_name) : !taking_first) return kStatusOk;
        current_card = element;
        const bool timer_pending = context->Flags() & WmlContext::kTimerPendingFlag;
        context->SetFlags(WmlContext::kCardFoundFlag);
        // StopTimer also deletes a waiting new-card timer event together with the timer, so it
        // comes before this card's own events are registered.
        if (timer_pending) context->StopTimer();
        if (EqualIgnoringAsciiCase(WmlAttr(element, kWmlAttrNewcontext), "true")) context->SetFlags(WmlContext::kNewContextFlag);
        return RegisterCardEvents(context, element);
    }
    // Until a card is found, elements count only when the first card is to be taken, so a TEMPLATE
    // ahead of it is registered. When the URL names a card, whatever precedes that card is passed
    // over.
    if (!taking_first && !(context->Flags() & WmlContext::kCardFoundFlag)) return kStatusOk;
    MarkupElement* parent = element->ParentElement();
    switch (type) {
    case kWmlDo:
    case kWmlAnchor: return BindOwnTask(context, element, element);
    case kWmlGo:
    case kWmlPrev:
    case kWmlRefresh: {
        // A task element counts only as a direct child of DO, ANCHOR or ONEVENT. If the parent has
        // no bound record the task is passed over without an error.
        if (!(IsWmlType(parent, kWmlDo) || IsWmlType(parent, kWmlAnchor) || IsWmlType(parent, kWmlOnevent)))
            return kStatusOk;
        WmlBoundElement* bound = context->FindBoundElement(parent);
        return bound ? context->BindTask(bound, element) : kStatusOk;
    }
    case kWmlTemplate: return RegisterCardEvents(context, element);
    case kWmlTimer: {
        // The CARD branch reads this flag and stops the timer when a card is taken.
        if (taking_first) context->SetFlags(WmlContext::kTimerPendingFlag);
        const char16_t* value = element->GetWmlValue();
        if (!value) return kStatusOk;
        const int status = context->SetTimer(element->GetWmlName(), value);
        // SetTimer fails on a text that does not begin with a digit; that must not fail the
        // registration, so only lack of memory is passed on.
        return status == kStatusOutOfMemory ? status : kStatusOk;
    }
    case kWmlOnevent: return RegisterOnevent(context, element);
    case kWmlAccess:
        CheckAccess(context, element, holder);
        return kStatusOk;
    default: return kStatusOk;
    }
}

}  // namespace

int MarkupElement::RegisterWmlBindings(WmlHolderPort* holder, MarkupElement*& current_card) {
    if (!holder) return kStatusOutOfMemory;
    // This comes before the namespace is looked at, so even an element that registers nothing can
    // cause the context to be created.
    if (!holder->GetWmlContext()) VELKA_RETURN_IF_FAILED(holder->CreateWmlContext());
    WmlContext* context = holder->GetWmlContext();
    if (!context) return kStatusOutOfMemory;
    if (IsHtml()) return RegisterHtmlElement(context, this);
    if (GetNamespaceType() == kNamespaceWml) return RegisterWmlElement(context, this, holder, current_card);
    return kStatusOk;
}

}  // namespace velka
