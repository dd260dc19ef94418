#include "layout/content/inline_content.h"

#include "style/cascade/cascade_entry.h"
#include "style/stack/layout_box_face.h"

namespace velka {

int InlineContent::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) {
    if (!level || !level->element) return kLayoutFailed;
    // The children go onto the lines of the enclosing container.
    return level->LayoutChildren(context, start, restart);
}

}  // namespace velka
