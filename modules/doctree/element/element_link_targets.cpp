/*
 * Finds links and window targets by walking the tree, and resolves the links of WML elements.
 * NextLinkInSubtree steps to the neighbouring link in either direction, and GetWmlHrefText builds
 * on ResolveWmlHref, which asks the WML context before it looks at HREF.
 */
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/values/url_value.h"
#include "doctree/wml/wml_context.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// SHAPE "default" of an A or AREA: no link of its own.
constexpr int kShapeDefault = 0;
constexpr int kShapeRect = 1;

// A missing SHAPE reads as a rectangle, so an ordinary A counts as a link.
bool IsLink(const MarkupElement* element) {
    return (element->IsHtmlType(kTagA) || element->IsHtmlType(kTagArea)) &&
           element->GetAttr(kAttrShape, kValueNumber, kShapeRect, element->NamespaceIndex()) != kShapeDefault;
}

}  // namespace

const char16_t* MarkupElement::GetAnchorTarget() const {
    return IsHtmlType(kTagA) ? GetAttrText(kAttrTarget, NamespaceIndex(), false, nullptr) : nullptr;
}

// The nearest BASE before the element decides, even when it has no TARGET; an earlier BASE is not
// consulted.
const char16_t* MarkupElement::GetDefaultTarget() const {
    for (const TreeNode* node = Prev(); node; node = node->Prev()) {
        const auto* element = static_cast<const MarkupElement*>(node);
        if (element->IsHtmlType(kTagBase)) return element->GetAttrText(kAttrTarget, element->NamespaceIndex(), false, nullptr);
    }
    return nullptr;
}

MarkupElement* MarkupElement::NextLinkInSubtree(bool forward, const MarkupElement* subtree_root) const {
    // This end bounds only the forward walk. A backward walk leaves the subtree through its root,
    // which the tests inside the loop catch. Without a root the walk runs to the edge of the tree.
    const TreeNode* end = subtree_root ? subtree_root->NextSkipChildren() : nullptr;
    for (const TreeNode* node = forward ? Next() : Prev(); node && node != end; node = forward ? node->Next() : node->Prev()) {
        if (subtree_root && !subtree_root->IsAncestorOf(node)) return nullptr;
        if (node == subtree_root) return nullptr;
        auto* element = static_cast<MarkupElement*>(const_cast<TreeNode*>(node));
        if (IsLink(element)) return element;
    }
    return nullptr;
}

void MarkupElement::ResolveWmlHref(UrlHandle& out, WmlContext* context) {
    out = UrlHandle();
    if (context) context->ResolveTask(out, this, nullptr, kWmlNoEvent);
    // HREF is only a fallback: a URL from the context's task wins, and elements other than A have
    // no fallback.
    if (!out.IsEmpty() || !IsHtmlType(kTagA)) return;
    if (const auto* href = reinterpret_cast<const UrlHandle*>(GetAttr(kAttrHref, kValueUrl, 0, NamespaceIndex())))
        out = *href;
}

const char16_t* MarkupElement::GetWmlHrefText(WmlContext* context) {
    if (!context && !IsHtmlType(kTagA)) return nullptr;
    UrlHandle url;
    ResolveWmlHref(url, context);
    return UrlValueText(reinterpret_cast<std::intptr_t>(&url));
}

}  // namespace velka
