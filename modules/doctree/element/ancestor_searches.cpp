/*
 * Answers questions about an element's surroundings by walking the tree without changing it: up
 * the parents for enclosing anchors, tables and open elements, and down a SELECT for its options.
 * Some walks begin at the element itself and others at its parent, which decides whether an
 * element can be its own answer.
 */
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/namespaces/namespace_type.h"

namespace velka {

namespace {

bool IsAnchorElement(const MarkupElement& element) {
    const int namespace_type = element.GetNamespaceType();
    // The type number is checked together with the namespace, so an element of another namespace
    // with the same number is no anchor.
    if (element.Type() == kTagA) return namespace_type == kNamespaceHtml || namespace_type == kNamespaceWml;
    return element.Type() == kWmlAnchor && namespace_type == kNamespaceWml;
}

// The elements at which an open-ancestor search with its stop flag ends.
bool EndsOpenAncestorSearch(const MarkupElement& element) {
    if (!element.IsHtml()) return false;
    switch (element.Type()) {
    case kTagTable:
    case kTagObject:
    case kTagApplet:
    case kTagSelect:
    case kTagButton: return true;
    default: return false;
    }
}

}  // namespace

// Begins at this element, includes both bounds and ignores namespaces. FindEnclosingAnchor is the
// search that checks them.
MarkupElement* MarkupElement::FindAncestorOfTypeRange(int low, int high) const {
    for (const MarkupElement* element = this; element; element = element->ParentActual())
        if (element->Type() >= low && element->Type() <= high) return const_cast<MarkupElement*>(element);
    return nullptr;
}

MarkupElement* MarkupElement::FindEnclosingA() const { return FindAncestorOfTypeRange(kTagA, kTagA); }

MarkupElement* MarkupElement::FindEnclosingAnchor() const {
    for (const MarkupElement* element = this; element; element = element->ParentActual())
        if (IsAnchorElement(*element)) return const_cast<MarkupElement*>(element);
    return nullptr;
}

// Begins at the parent, so a table is not inside itself. A table with a linked element does not
// count.
bool MarkupElement::IsInsideTable() const {
    for (const MarkupElement* element = ParentElement(); element; element = element->ParentElement())
        if (element->IsHtmlType(kTagTable) && !element->LinkedElement()) return true;
    return false;
}

bool MarkupElement::HasOpenAncestor(int type, int namespace_index, bool stop) const {
    const int namespace_type = EffectiveNamespaceType(namespace_index);
    for (const MarkupElement* element = this; element; element = element->ParentElement()) {
        // The match is tested before the stop, so a search for a TABLE with stop set still finds
        // the nearest one instead of ending at it.
        if (element->Type() == type && element->GetNamespaceType() == namespace_type && !element->LinkedElement())
            return true;
        if (stop && EndsOpenAncestorSearch(*element)) return false;
    }
    return false;
}

// Counts options in document order, looking one OPTGROUP level deep. With children A, group (B, C)
// and D, index 3 passes A, B and C as 0 to 2, climbs out of the group and returns D. An index past
// the last option gives null.
MarkupElement* MarkupElement::GetOptionByIndex(int index) const {
    if (!IsHtmlType(kTagSelect) || index < 0) return nullptr;
    int position = 0;
    const MarkupElement* group = nullptr;
    const MarkupElement* node = FirstChildActual();
    while (node) {
        if (node->IsHtmlType(kTagOption)) {
            if (position++ == index) return const_cast<MarkupElement*>(node);
        } else if (node->IsHtmlType(kTagOptgroup) && !group) {
            if (const MarkupElement* first = node->FirstChildActual()) {
                group = node;
                node = first;
                continue;
            }
        }
        const MarkupElement* next = node->NextSiblingActual();
        // At the end of a group the walk resumes after the group itself; clearing it lets the next
        // OPTGROUP be entered.
        if (!next && group) {
            next = group->NextSiblingActual();
            group = nullptr;
        }
        node = next;
    }
    return nullptr;
}

}  // namespace velka
