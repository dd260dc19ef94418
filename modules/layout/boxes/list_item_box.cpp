#include "layout/boxes/list_item_box.h"

#include "style/cascade/cascade_entry.h"

namespace velka {

int ListItemBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    MarkupElement* element = GetElement();
    if (!resume || resume == element) {
        // Each pass sizes the marker afresh: a list-style-type without a
        // marker of its own leaves no size from an earlier pass behind.
        marker_ = ListItemMarker{};
        NumberListItem(element, level, context, marker_);
    }
    return BlockBox::Layout(level, context, resume, resume_offset);
}

void ListItemBox::CheckAfterReflow(LayoutDocument* document) {
    BlockBox::CheckAfterReflow(document);
    CheckListItemAfterReflow(this, document, marker_);
}

}  // namespace velka
