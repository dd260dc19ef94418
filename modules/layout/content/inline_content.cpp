#include "layout/content/inline_content.h"

#include "style/stack/layout_box_face.h"

namespace velka {

int InlineContent::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) {
    (void)level, (void)context, (void)start, (void)restart;
    // Stand-in: the layout of inline content holders on their lines is not
    // built yet; the pass fails instead of leaving the holder unplaced.
    return kLayoutFailed;
}

}  // namespace velka
