/*
 * Reads an element's link, name, resource URL and ID from its attributes. The anchor queries
 * answer null for anything but an A, while GetResourceUrl chooses the attribute by element type
 * and can replace the result with the address the resource has moved to.
 */
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/text/character_classes.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

const char16_t* MarkupElement::GetAnchorUrlName() const {
    if (!IsHtmlType(kTagA)) return nullptr;
    return GetAttrText(kAttrHref, NamespaceIndex(), false, nullptr);
}

const char16_t* MarkupElement::GetAnchorName() const {
    if (!IsHtmlType(kTagA)) return nullptr;
    return reinterpret_cast<const char16_t*>(GetAttr(kAttrName, kValueText, 0, NamespaceIndex()));
}

void MarkupElement::GetResourceUrl(UrlHandle& out, bool follow_redirect) const {
    out = UrlHandle();
    // A pseudo element has the resource of its parent, with redirects followed whatever the caller
    // asked for.
    if (PseudoElementKind() != 0) {
        if (const MarkupElement* owner = ParentElement()) owner->GetResourceUrl(out, true);
        return;
    }
    if (!IsHtml()) return;
    int url_key = kAttrNone;
    switch (Type()) {
    case kTagTh:
    case kTagTd:
    case kTagBody:
    case kTagTable: {
        // BACKGROUND is kept as the absolute text of its URL.
        const auto* text = reinterpret_cast<const char16_t*>(GetAttr(kAttrBackground, kValueText, 0, NamespaceIndex()));
        if (text && *text && GlobalUrlManager) GlobalUrlManager->GetUrl(text, out);
        break;
    }
    case kTagImg:
    case kTagInput: url_key = kAttrSrc; break;
    case kTagObject: url_key = kAttrData; break;
    default: break;
    }
    if (url_key != kAttrNone) {
        if (const auto* url = reinterpret_cast<const UrlHandle*>(GetAttr(url_key, kValueUrl, 0, NamespaceIndex())))
            out = *url;
    }
    // An empty URL, or one without a record, has no load state to ask and is returned as it is.
    if (!follow_redirect || out.IsEmpty() || !out.Record()) return;
    UrlLoadState* state = out.Record()->LoadState();
    if (UrlHandle* moved = state ? state->GetMovedToUrl(false) : nullptr) out = *moved;
}

// The first non-empty text entry marked as an ID wins; without one the result is null and length
// is 0.
const char16_t* MarkupElement::GetId(int& length) const {
    length = 0;
    const AttributeEntry* entries = Attributes();
    for (int i = 0, count = AttrCount(); entries && i < count; ++i) {
        const AttributeEntry& entry = entries[i];
        if (entry.IsEmpty() || !entry.IsId() || entry.ValueType() != kValueText || !entry.Text()) continue;
        const char16_t* text = entry.Text();
        // Such an entry holds the attribute's name and value as two terminated strings in a row,
        // so the value starts after the first terminator: "key", 0, "top" gives "top" with length
        // 3.
        if (entry.Key() == kAttrUnknownName) text += TerminatedLength(text) + 1;
        length = TerminatedLength(text);
        return text;
    }
    return nullptr;
}

}  // namespace velka
