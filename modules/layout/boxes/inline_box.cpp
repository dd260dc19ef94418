#include "layout/boxes/inline_box.h"

#include "doctree/element/markup_element.h"
#include "layout/factory/generated_content.h"
#include "style/cascade/cascade_entry.h"

namespace velka {

namespace {

constexpr int kBeforePseudoElement = 1;

// The element's first child, through the anonymous wrappers of layout, is
// its before pseudo-element.
bool StartsWithBeforeContent(const MarkupElement* element) {
    const MarkupElement* first = element->FirstChildElement();
    while (first && first->InsertedBy() == kInsertedByLayout && !first->PseudoElementKind() &&
           first->FirstChildElement())
        first = first->FirstChildElement();
    return first && first->PseudoElementKind() == kBeforePseudoElement;
}

}  // namespace

int InlineBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    MarkupElement* element = GetElement();
    TakePendingChange(element);
    if (!resume || resume == element) {
        resume = nullptr;
        resume_offset = 0;
        if (level->properties.has_before_rules && !StartsWithBeforeContent(element)) {
            // The new before content is laid out as it is made; the
            // children go on after it.
            if (!CreateGeneratedContent(element, level, true, true, context)) return kLayoutFailed;
            MarkupElement* first = element->FirstChildElement();
            if (first && first->PseudoElementKind() == kBeforePseudoElement) {
                resume = first->NextSiblingElement();
                if (!resume) return kLayoutDone;
            }
        }
    }
    BoxContent* content = GetContent();
    return content ? content->Layout(level, context, resume, resume_offset)
                   : level->LayoutChildren(context, resume, resume_offset);
}

}  // namespace velka
