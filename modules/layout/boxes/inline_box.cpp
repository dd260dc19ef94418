#include "layout/boxes/inline_box.h"

#include "layout/factory/generated_content.h"
#include "style/cascade/cascade_entry.h"

namespace velka {

int InlineBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    MarkupElement* element = GetElement();
    TakePendingChange(element);
    if (!resume || resume == element) {
        resume_offset = 0;
        bool done = false;
        if (!MakeBeforeContent(element, level, context, resume, done)) return kLayoutFailed;
        if (done) return kLayoutDone;
    }
    BoxContent* content = GetContent();
    return content ? content->Layout(level, context, resume, resume_offset)
                   : level->LayoutChildren(context, resume, resume_offset);
}

}  // namespace velka
