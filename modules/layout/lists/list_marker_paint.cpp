#include "layout/lists/list_marker_paint.h"

#include "doctree/document/document_tree.h"
#include "layout/boxes/list_item_box.h"
#include "layout/lists/list_marker_text.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_document.h"
#include "style/stack/element_style_reads.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr int kMarkerTextSize = 100;

bool IsNumbering(int style) { return style >= kCssKeywordDecimal && style <= kCssKeywordKatakanaIroha; }

int Ordinal(LayoutBox* item) {
    auto* list_item = dynamic_cast<ListItemBox*>(item);
    return list_item ? static_cast<int>(list_item->OrdinalWord() & ListItemMarker::kNumberMask) : 0;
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
    if (!device || type == kCssKeywordNone) return;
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
