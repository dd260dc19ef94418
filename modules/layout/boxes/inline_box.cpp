#include "layout/boxes/inline_box.h"

#include "style/cascade/cascade_entry.h"

namespace velka {

int InlineBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    MarkupElement* element = GetElement();
    TakePendingChange(element);
    if (!resume || resume == element) {
        resume = nullptr;
        resume_offset = 0;
    }
    BoxContent* content = GetContent();
    return content ? content->Layout(level, context, resume, resume_offset)
                   : level->LayoutChildren(context, resume, resume_offset);
}

}  // namespace velka
