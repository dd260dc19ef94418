/*
 * Answers questions about a subtree or the ancestors of an element, and replaces the text of a
 * text node. Most subtree searches share one document-order walk that starts with the element
 * itself and returns the first node a test accepts. The search by name or id keeps its own order,
 * which matters when a name occurs twice. Ancestor questions follow parent links upwards.
 */
#include <cstring>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/xml_attr_keys.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/layout_box_queries.h"
#include "doctree/text/character_classes.h"

namespace velka {

namespace {

// The first string is bounded by its length, the second by its terminator. For "ab" with length 2
// against "abc" the loop passes, and the final test finds c in place of the terminator and answers
// false.
bool Equals(const char16_t* a, int a_length, const char16_t* b) {
    if (!a || !b) return false;
    int i = 0;
    for (; i < a_length; ++i)
        if (!b[i] || a[i] != b[i]) return false;
    return b[i] == 0;
}

bool HasId(const MarkupElement& element, const char16_t* id) {
    int length = 0;
    const char16_t* own = element.GetId(length);
    return Equals(own, length, id);
}

bool HasNameOrId(const MarkupElement& element, const char16_t* name) {
    // Only anchors and maps are found by their name attribute. If that is missing or different,
    // the id is still tried.
    if (element.IsHtmlType(kTagA) || element.IsHtmlType(kTagMap)) {
        const auto* own =
            reinterpret_cast<const char16_t*>(element.GetAttr(kAttrName, kValueText, 0, element.NamespaceIndex()));
        if (own && Equals(own, TerminatedLength(own), name)) return true;
    }
    return HasId(element, name);
}

bool IsVisibleLeaf(const MarkupElement& element) {
    // Text counts as visible unless it is blank. Other elements count by type, whatever their size
    // or style.
    if (element.IsTextNode()) return !IsBlankText(element.Text(), element.TextLength());
    if (!element.IsHtml()) return false;
    switch (element.Type()) {
    case kTagHr:
    case kTagImg:
    case kTagInput:
    case kTagSelect:
    case kTagKeygen:
    case kTagTextarea: return true;
    default: return false;
    }
}

// The first node of the subtree, in document order, that the test accepts.
template <typename Test>
MarkupElement* FindInSubtree(const MarkupElement* element, Test test) {
    // The element itself is tested first, so FindDescendantOfType can return the element it was
    // called on.
    const TreeNode* end = element->NextSkipChildren();
    for (const TreeNode* node = element; node && node != end; node = node->Next())
        if (test(*static_cast<const MarkupElement*>(node)))
            return static_cast<MarkupElement*>(const_cast<TreeNode*>(node));
    return nullptr;
}

}  // namespace

MarkupElement* MarkupElement::FindByNameOrId(const char16_t* name) const {
    if (!name) return nullptr;
    // Each node, then its children from the last to the first.
    const TreeNode* node = this;
    // For a root with children a and b, where b holds c and d, the order is root, b, d, c, a. When
    // several elements share a name, the later sibling therefore wins.
    while (node) {
        if (HasNameOrId(*static_cast<const MarkupElement*>(node), name))
            return static_cast<MarkupElement*>(const_cast<TreeNode*>(node));
        if (node->LastChild()) {
            node = node->LastChild();
            continue;
        }
        while (node != this && !node->PrevSibling()) node = node->Parent();
        // The climb above stops at the starting element or at a node with an earlier sibling. Back
        // at the start everything has been visited, and the search never leaves the subtree.
        node = node == this ? nullptr : node->PrevSibling();
    }
    return nullptr;
}

MarkupElement* MarkupElement::FindById(const char16_t* id) const {
    if (!id) return nullptr;
    return FindInSubtree(this, [id](const MarkupElement& element) { return HasId(element, id); });
}

MarkupElement* MarkupElement::FindDescendantOfType(int type) const {
    return FindInSubtree(this, [type](const MarkupElement& element) { return element.Type() == type; });
}

MarkupElement* MarkupElement::FindTitleElement() const {
    return FindInSubtree(this, [](const MarkupElement& element) { return element.IsHtmlType(kTagTitle); });
}

bool MarkupElement::HasVisibleContent() const { return FindInSubtree(this, IsVisibleLeaf); }

bool MarkupElement::HasAncestorOfType(int type) const {
    // Starts at the parent, so the element's own type does not count.
    for (const MarkupElement* element = ParentElement(); element; element = element->ParentElement())
        if (element->Type() == type) return true;
    return false;
}

const char16_t* MarkupElement::GetLanguage() const {
    for (const MarkupElement* element = this; element; element = element->ParentElement()) {
        if (element->IsTextNode()) continue;
        // On each element the plain attribute is asked before the XML one, and both before the
        // parent, so the nearest element that has either decides.
        if (const char16_t* lang = element->GetAttrText(kAttrLang, element->NamespaceIndex(), false, nullptr))
            return lang;
        if (const char16_t* lang = element->GetAttrText(kXmlAttrLang, kNsXml, false, nullptr)) return lang;
    }
    return nullptr;
}

int MarkupElement::SetText(const char16_t* text, int length) {
    if (!IsTextNode()) return kStatusFailed;
    // A negative length becomes 0, and text beyond kMaxTextLength is cut off without an error.
    length = length < 0 ? 0 : length > kMaxTextLength ? kMaxTextLength : length;
    void* old = content_;
    // The old record is set aside and not freed, so that it can be put back if storing fails. The
    // node then keeps its former text.
    content_ = nullptr;
    if (StoreText(nullptr, text, length, 0) != kStatusOk) {
        content_ = old;
        // Any failure to store is reported as out of memory.
        return kStatusOutOfMemory;
    }
    if (old) FreeTextRecord(static_cast<ElementTextRecord*>(old));
    // The box's words were cut from the old text.
    if (layout_box_ && GlobalLayoutBoxQueries) GlobalLayoutBoxQueries->TextChanged(layout_box_);
    return kStatusOk;
}

}  // namespace velka
