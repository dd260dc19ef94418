#include "layout/lists/list_marker_paint.h"

#include "doctree/document/document_tree.h"
#include "layout/boxes/list_item_box.h"
#include "layout/lists/list_marker_text.h"
#include "layout/paint/box_decorations.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_document.h"
#include "style/stack/element_style_reads.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr int kFullScale = 100;

int Ordinal(LayoutBox* item) {
    auto* list_item = dynamic_cast<ListItemBox*>(item);
    return list_item ? static_cast<int>(list_item->OrdinalWord() & ListItemMarker::kNumberMask) : 0;
}

// Draws the item's list-style image at its natural size, its left edge at
// x, its top at the line's top moved down by five twelfths of what it is
// shorter than the font, and registers where it shows so that it is
// repainted as it decodes. False when no image is shown (none set, images
// off, not arrived or failed): the list-style-type marker stands instead.
bool PaintMarkerImage(DrawingDevice* device, LayoutDocument* document, const CascadedProps& props, LayoutBox* item,
                      int x) {
    BackgroundImagePort* port = GetBackgroundImagePort();
    const char16_t* url = props.list_style_image;
    if (!url || !port || !port->ShowsImages(document)) return false;
    MarkupElement* element = item ? item->GetElement() : nullptr;
    BackgroundImage image;
    if (!port->FindImage(document, element, url, image) || !image.size_known || image.width < 1 || image.height < 1)
        return false;
    const int y = image.height < props.font_size ? (props.font_size - image.height) * 5 / 12 : 0;
    port->SetImagePaintedArea(document, element, url, x + device->GetViewOffsetX(), y + device->GetViewOffsetY(),
                              image.width, image.height);
    if (image.just_created) device->InvalidateRect(x, y, image.width, image.height);
    if (image.drawable)
        port->DrawTiled(document, element, url, device, x, y, image.width, image.height, x, y, kFullScale);
    return true;
}

}  // namespace

int MarkerFontSize(LayoutDocument* document, const CascadedProps& props) {
    DocumentTree* tree = document ? document->GetDocumentTree() : nullptr;
    int size = document && !(tree && tree->HasLayoutFlag()) ? document->GetRootFacts().font_size : -1;
    if (size <= 0) return props.font_size;
    int mode = document->GetLayoutMode();
    return mode == 1 || mode == 2 ? size * 2 / 3 : size;
}

void PaintListMarker(DrawingDevice* device, LayoutDocument* document, const CascadedProps& props, LayoutBox* item,
                     int x, int baseline, std::int32_t color) {
    int type = props.list_style_type;
    if (!device || PaintMarkerImage(device, document, props, item, x) || type == kCssKeywordNone) return;
    device->SetColorValue(color);
    if (IsNumbering(type)) {
        char16_t text[kMarkerTextSize];
        int length = MakeListMarkerText(Ordinal(item), type, u".", text, kMarkerTextSize, false);
        if (length <= 0) return;
        ApplySavedFontToDevice(props, device);
        device->DrawText(x, baseline - device->GetFontAscent(), text, length, 0);
        return;
    }
    int font_size = MarkerFontSize(document, props);
    int size = font_size / 3;
    int y = baseline - font_size * 5 / 12;
    if (type == kCssKeywordDisc)
        device->FillEllipseAt(x, y, size, size);
    else if (type == kCssKeywordCircle)
        device->DrawEllipse(x, y, size, size);
    else if (type == kCssKeywordSquare)
        device->FillRect({x, y, size, size});
    else if (type == kCssKeywordBox)
        device->DrawRectAt(x, y, size, size);
}

}  // namespace velka
