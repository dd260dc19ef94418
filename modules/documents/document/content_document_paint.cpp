// Painting a content document: the page's boxes through the paint walker,
// then the highlight frame.
#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "layout/rect.h"
#include "layout/walkers/paint_walker.h"
#include "render/device/drawing_device.h"
#include "style/context/layout_context.h"

namespace velka {

TextContrast ContentDocument::GetTextContrast() const {
    int layout_mode = owner_ ? owner_->LayoutMode() : 0;
    // The normal mode keeps every colour.
    if (layout_mode == 0) return TextContrast{};
    // Layout modes 1 to 3 read the sections "RM1" to "RM3", any other mode
    // "RM4".
    int mode = layout_mode >= 1 && layout_mode <= 3 ? layout_mode - 1 : kRenderingModeCount - 1;
    // The contrast threshold, the colour on dark backgrounds, the colour on
    // light backgrounds.
    return TextContrast{RenderingModePref(mode, kModeTcc), RenderingModePref(mode, kModeTcl),
                        RenderingModePref(mode, kModeTcd)};
}

int ContentDocument::Paint(const Rect& rect, DrawingDevice* device) {
    if (!device) return kNotDone;
    MarkupElement* root = GetRootElement();
    if (!root || !root->GetLayoutBox() || !owner_) {
        device->FillBackground(rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1);
        return kNotDone;
    }
    int status = PaintPage(root, owner_, device, rect, link_selection_.IsEmpty() ? nullptr : &link_selection_,
                           GetTextContrast());
    InvalidateHighlight(true);
    return status == kStatusOutOfMemory ? kStatusOutOfMemory : kNotApplicable;
}

}  // namespace velka
