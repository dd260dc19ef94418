/*
 * Lets a replaced element show generated content beside its own by moving the replaced part into a
 * child copy of the element.
 */
#include "layout/factory/element_content_copy.h"

#include <new>

#include "core/status.h"
#include "doctree/element/layout_made_content.h"
#include "doctree/element/markup_element.h"
#include "style/cascade/cascaded_props.h"
#include "style/stack/element_layout_queries.h"

namespace velka {

// The copy has the same type, so excluding its pseudo kind keeps it from needing a copy in turn.
bool NeedsElementContentCopy(const MarkupElement* element, const CascadedProps& props) {
    return element->IsHtml() && !props.content && IsReplacedElementType(element->Type()) &&
           (props.has_before_rules || props.has_after_rules) && element->PseudoElementKind() != kElementContentCopy;
}

int MakeElementContentCopy(MarkupElement* element, DocumentTree* tree) {
    for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (child->PseudoElementKind() == kElementContentCopy) return 0;
    auto* copy = new (std::nothrow) MarkupElement;
    if (!copy) return kStatusOutOfMemory;
    if (copy->ConstructCopy(tree, *element, true) != 0) {
        DeleteElementSubtree(copy);
        return kStatusOutOfMemory;
    }
    copy->SetInsertedBy(kInsertedByLayout);
    copy->SetPseudoElementKind(kElementContentCopy);
    MarkupElement* child = element->FirstChildElement();
    while (child) {
        // Read before the move, because unlinking the child changes its sibling links.
        MarkupElement* next = child->NextSiblingElement();
        if (child->PseudoElementKind() != kBeforePseudoKind) {
            child->Unlink();
            child->AppendTo(copy);
        }
        child = next;
    }
    // Appended only after the loop, which would otherwise reach the copy and move it into itself.
    copy->AppendTo(element);
    return 0;
}

}  // namespace velka
