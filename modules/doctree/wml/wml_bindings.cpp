/*
 * Keeps the links between elements and the WML tasks they run. BindElement records an element that
 * carries a task, BindTask ties an activating element to that record, and FindBoundElement follows
 * the tie back. Bindings hold plain pointers into the list of bound elements, so a record must not
 * be deleted while a binding still names it. SetCardEvent fills the slots of the coming card,
 * which PerformPendingTask later makes current.
 */
#include <new>

#include "core/status.h"
#include "core/text/ascii.h"
#include "doctree/element/markup_element.h"
#include "doctree/text/character_classes.h"
#include "doctree/wml/wml_context.h"

namespace velka {

namespace {

// The comparison is case-sensitive, and a null name matches nothing, not even another null, so
// unnamed elements never replace each other.
bool SameName(const char16_t* a, const char16_t* b) {
    if (!a || !b) return false;
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

}  // namespace

int WmlEventKindFromName(const char16_t* name) {
    if (EqualIgnoringAsciiCase(name, "ONPICK")) return kWmlOnPick;
    if (EqualIgnoringAsciiCase(name, "ONTIMER")) return kWmlOnTimer;
    if (EqualIgnoringAsciiCase(name, "ONENTERFORWARD")) return kWmlOnEnterForward;
    if (EqualIgnoringAsciiCase(name, "ONENTERBACKWARD")) return kWmlOnEnterBackward;
    return kWmlNoEvent;
}

WmlBoundElement* WmlContext::FindBoundElementByName(const char16_t* name) const {
    if (!name) return nullptr;
    for (ListLink* link = bound_elements_.First(); link; link = link->Next()) {
        auto* bound = static_cast<WmlBoundElement*>(link);
        if (SameName(bound->Element()->GetWmlName(), name)) return bound;
    }
    return nullptr;
}

WmlBoundElement* WmlContext::BindElement(MarkupElement* element) {
    auto* bound = new (std::nothrow) WmlBoundElement(element);
    if (!bound) return nullptr;
    const char16_t* name = element ? element->GetWmlName() : nullptr;
    // The search runs before the new record is linked, so it cannot find itself. The name
    // "UNKNOWN", in any case, never replaces an earlier record.
    WmlBoundElement* old =
        name && !EqualIgnoringAsciiCase(name, "UNKNOWN") ? FindBoundElementByName(name) : nullptr;
    if (!old) {
        bound->AppendTo(&bound_elements_);
        return bound;
    }
    bound->InsertAfter(old);
    // The new record takes the old one's place in the list, and the bindings are moved over before
    // the old one is deleted; otherwise they would point to freed memory.
    for (ListLink* link = bindings_.First(); link; link = link->Next()) {
        auto* binding = static_cast<WmlBinding*>(link);
        if (binding->Bound() == old) binding->SetBound(bound);
    }
    old->Unlink();
    delete old;
    return bound;
}

int WmlContext::BindTask(WmlBoundElement* bound, MarkupElement* key) {
    // A key has one binding at most: binding it again redirects the existing entry, so
    // FindBoundElement can stop at its first match.
    for (ListLink* link = bindings_.First(); link; link = link->Next()) {
        auto* binding = static_cast<WmlBinding*>(link);
        if (binding->Key() == key) {
            binding->SetBound(bound);
            return kStatusOk;
        }
    }
    auto* binding = new (std::nothrow) WmlBinding(key, bound);
    if (!binding) return kStatusOutOfMemory;
    binding->AppendTo(&bindings_);
    return kStatusOk;
}

WmlBoundElement* WmlContext::FindBoundElement(const MarkupElement* key) const {
    for (ListLink* link = bindings_.First(); link; link = link->Next()) {
        auto* binding = static_cast<WmlBinding*>(link);
        if (binding->Key() == key) return binding->Bound();
    }
    return nullptr;
}

int WmlContext::SetCardEvent(int kind, WmlBoundElement* bound) {
    // Kind 130 goes to slot 1, 131 to slot 2 and any other kind to slot 0. A slot owns its
    // element, so a different earlier one is deleted, while setting the same one again leaves it
    // alive.
    const int slot = kind == kWmlOnEnterForward ? 1 : kind == kWmlOnEnterBackward ? 2 : 0;
    if (new_card_events_[slot] != bound) delete new_card_events_[slot];
    new_card_events_[slot] = bound;
    return kStatusOk;
}

}  // namespace velka
