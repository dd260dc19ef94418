// Painting a content document: the page's boxes through the paint walker,
// then the highlight frame.
#include "core/prefs/display_mode_tables.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "layout/rect.h"
#include "layout/walkers/paint_walker.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The rendering-mode keys of the text contrast: threshold, colour on dark
// backgrounds, colour on light backgrounds.
constexpr int kContrastThresholdKey = 25;
constexpr int kLightTextKey = 26;
constexpr int kDarkTextKey = 27;

int ModePref(int mode, int key) {
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetRenderingModePref(mode, key)
                                 : kRenderingModeTable[key].defaults[mode];
}

}  // namespace

TextContrast ContentDocument::GetTextContrast() const {
    int layout_mode = owner_ ? owner_->LayoutMode() : 0;
    // The normal mode keeps every colour.
    if (layout_mode == 0) return TextContrast{};
    // Layout modes 1 to 3 read the sections "RM1" to "RM3", any other mode
    // "RM4".
    int mode = layout_mode >= 1 && layout_mode <= 3 ? layout_mode - 1 : kRenderingModeCount - 1;
    return TextContrast{ModePref(mode, kContrastThresholdKey), ModePref(mode, kLightTextKey),
                        ModePref(mode, kDarkTextKey)};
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
