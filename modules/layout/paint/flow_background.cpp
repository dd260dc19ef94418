#include "layout/paint/flow_background.h"

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/flow_box.h"
#include "layout/content/viewport_container.h"
#include "layout/paint/box_decorations.h"
#include "layout/tables/table_content.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// A border colour left unset takes the element's own colour.
constexpr std::int32_t kBorderColorUnset = 0x5000000;

}  // namespace

BorderProperties ResolvedBorder(const CascadedProps& props) {
    BorderProperties border = props.border;
    for (BorderSide* side : border.Sides())
        if (side->color == kBorderColorUnset) side->color = props.color;
    return border;
}

namespace {

BorderSide OutlineOf(const CascadedProps& props) {
    BorderSide outline;
    outline.width = props.outline_width;
    outline.style = props.outline_style;
    outline.color = props.outline_color == kBorderColorUnset ? props.color : props.outline_color;
    return outline;
}

bool InSmallScreenMode(LayoutDocument* document) {
    int mode = document ? document->GetLayoutMode() : 0;
    return mode >= 1 && mode <= 4;
}

// The background colour a box inside an inline holder takes over in the
// small-screen modes: that of the level enclosing it.
std::int32_t EnclosingHolderColor(CascadeEntry* level) {
    CascadeEntry* parent = level ? level->Shallower() : nullptr;
    if (parent) parent = parent->NearestActiveShallower();
    if (!parent || !parent->element) return -1;
    LayoutBox* box = parent->element->GetLayoutBox();
    return box && box->IsInlineHolder() ? parent->properties.background.color : -1;
}

// The viewport content of the document's root above the element, null
// without one.
ViewportContainer* ViewportAbove(MarkupElement* element) {
    MarkupElement* root = element;
    while (root->ParentElement()) root = root->ParentElement();
    LayoutBox* box = root->GetLayoutBox();
    return box ? dynamic_cast<ViewportContainer*>(box->GetContent()) : nullptr;
}

// HTML, whose background the canvas always takes over, and a BODY whose
// background it took over paint none of their own (only their borders and
// outlines).
bool CanvasTookBackground(MarkupElement* element) {
    if (element->IsHtmlType(kTagHtml)) return true;
    if (!element->IsHtmlType(kTagBody)) return false;
    ViewportContainer* viewport = ViewportAbove(element);
    return viewport && viewport->CanvasFromBody() && viewport->GetCanvasBackground();
}

// The canvas behind the whole document: the view without scrollbars in
// document units, grown to the document's size in whole scroll steps, and
// wider by the horizontal scroll position. Its background is the one the
// canvas took over from HTML or BODY, else the root's own, else the
// default background.
void PaintCanvas(LayoutDocument* document, DrawingDevice* device, MarkupElement* root,
                 const BackgroundProperties& background) {
    int width = device->ToDocumentLength(device->GetWidthWithoutScrollbar());
    int height = device->ToDocumentLength(device->GetHeightWithoutScrollbar());
    if (device->GetDocumentWidth() > width) width = device->RoundUpToScrollStep(device->GetDocumentWidth());
    if (device->GetDocumentHeight() > height) height = device->RoundUpToScrollStep(device->GetDocumentHeight());
    width += device->GetScrollX();
    BoxDecorations canvas;
    canvas.element = root;
    canvas.width = width;
    canvas.height = height;
    canvas.area_width = width;
    canvas.area_height = height;
    canvas.background = &background;
    canvas.image = background.image;
    if (IsPaintedColor(background.color)) {
        canvas.color = background.color;
        PaintBoxDecorations(document, device, canvas);
        return;
    }
    if (!device->GetPainter()) return;
    device->ResetBackgroundColor();
    device->FillBackground(0, 0, width - 1, height - 1);
    canvas.color = -1;
    PaintBoxDecorations(document, device, canvas);
}

}  // namespace

void FlowBox::PaintBackground(CascadeEntry* level, LayoutDocument* document, DrawingDevice* device) {
    MarkupElement* element = GetElement();
    if (!level || !element || !device) return;
    const CascadedProps& props = level->properties;
    DocumentTree* tree = document ? document->GetDocumentTree() : nullptr;
    bool is_root = tree ? tree->GetRootElement() == element : !element->ParentElement();
    if (is_root) {
        auto* viewport = dynamic_cast<ViewportContainer*>(GetContent());
        const BackgroundProperties* canvas = viewport ? viewport->GetCanvasBackground() : nullptr;
        PaintCanvas(document, device, element, canvas ? *canvas : props.background);
        return;
    }
    const BackgroundProperties& background = PaintedBackground(level);
    BoxDecorations decorations;
    decorations.element = element;
    decorations.color = background.color;
    if (!IsPaintedColor(decorations.color) && InSmallScreenMode(document)) decorations.color = EnclosingHolderColor(level);
    decorations.image = background.image;
    if (CanvasTookBackground(element)) {
        decorations.color = -1;
        decorations.image = nullptr;
    }
    decorations.width = GetWidth();
    decorations.height = GetHeight();
    // A table paints its own box only, between its top and bottom captions.
    TableContent* table = GetTableContent();
    int top = table ? table->BoxTop() : 0;
    if (table) decorations.height = table->BoxHeight();
    decorations.area_width = decorations.width;
    decorations.area_height = decorations.height;
    BorderProperties border = ResolvedBorder(props);
    // A table whose borders collapse paints its edges after its cells; its
    // image lies inside its halves of the outer edges.
    if (table && table->IsCollapsed() && !table->IsLinear()) {
        EdgeWidths outer = table->GetOuterBorderWidths(props);
        decorations.area_x = outer.left;
        decorations.area_y = outer.top;
        decorations.area_width -= outer.left + outer.right;
        decorations.area_height -= outer.top + outer.bottom;
        border = BorderProperties{};
    }
    if (HidesBorders(level)) border = BorderProperties{};
    PositionBackgroundArea(level, decorations);
    BorderSide outline = OutlineOf(props);
    decorations.border = &border;
    decorations.outline = &outline;
    decorations.background = &background;
    if (top) device->SetViewOffset(device->GetViewOffsetX(), device->GetViewOffsetY() + top);
    PaintBoxDecorations(document, device, decorations);
    if (top) device->SetViewOffset(device->GetViewOffsetX(), device->GetViewOffsetY() - top);
}

const BackgroundProperties& FlowBox::PaintedBackground(CascadeEntry* level) { return level->properties.background; }

void PaintInlineFragment(LayoutBox* box, const CascadedProps& props, LayoutDocument* document, DrawingDevice* device,
                         int x1, int y1, int x2, int y2, int fragment_x, bool first, bool last) {
    if (!device) return;
    BoxDecorations decorations;
    decorations.element = box ? box->GetElement() : nullptr;
    decorations.color = props.background.color;
    decorations.image = props.background.image;
    decorations.width = x2 - x1 + 1;
    decorations.height = y2 - y1 + 1;
    decorations.area_width = box && box->GetWidth() > 0 ? box->GetWidth() : decorations.width;
    decorations.area_height = decorations.height;
    decorations.image_shift = fragment_x;
    BorderProperties border = ResolvedBorder(props);
    if (!first) border.left = BorderSide{};
    if (!last) border.right = BorderSide{};
    BorderSide outline = OutlineOf(props);
    decorations.border = &border;
    decorations.outline = &outline;
    decorations.background = &props.background;
    decorations.first_fragment = first;
    device->SetViewOffset(device->GetViewOffsetX() + x1, device->GetViewOffsetY() + y1);
    PaintBoxDecorations(document, device, decorations);
    device->SetViewOffset(device->GetViewOffsetX() - x1, device->GetViewOffsetY() - y1);
}

}  // namespace velka
