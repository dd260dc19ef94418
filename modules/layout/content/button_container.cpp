/*
 * Lays out a button's content as a shrink-to-fit container and ties it to a platform widget that
 * draws the face. Layout makes the widget once, PlaceWidget later positions, colours and paints it
 * from the device's view offset, and Traverse shifts the content while the widget reports itself
 * pressed. Until a widget exists, placing does nothing and the content is walked unshifted.
 */
#include "layout/content/button_container.h"

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_type.h"
#include "layout/paint/box_decorations.h"
#include "layout/walkers/box_walker.h"
#include "layout/walkers/element_area_walker.h"
#include "platform/graphics/color_value.h"
#include "render/device/drawing_device.h"
#include "render/widgets/page_widgets.h"
#include "style/context/layout_document.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"
#include "style/stack/layout_box_face.h"

namespace velka {

ButtonContainer::~ButtonContainer() {
    if (widget_) widget_->Release();
}

int ButtonContainer::ComputeSize(CascadeEntry* level, LayoutContext* context) {
    // The base call runs for a given width too, as it settles the used width; only its answer is
    // replaced.
    int answer = ShrinkToFitContainer::ComputeSize(level, context);
    return level->properties.width == CascadedProps::kAuto16 ? answer : kSizeUnchanged;
}

int ButtonContainer::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) {
    PageWidgetMakers* makers = GetPageWidgetMakers();
    // A later layout keeps the widget it finds. Without a device the widget is still made, and
    // PlaceWidget attaches it.
    if (!widget_ && makers) {
        DrawingDevice* device = context ? context->device : nullptr;
        if (makers->CreateButton(widget_, device, OwnerElement()) < 0) return kLayoutFailed;
        if (device) widget_->AttachToDevice(device);
    }
    return ShrinkToFitContainer::Layout(level, context, start, restart);
}

bool ButtonContainer::IsPressed() const {
    return widget_ && widget_->IsPressed();
}

int ButtonContainer::Traverse(BoxWalker* walker, CascadeEntry* level) {
    // Read once, so the shift taken back after the walk equals the one applied even if the pressed
    // state changes meanwhile.
    int shift = IsPressed() ? 1 : 0;
    walker->Translate(shift, shift);
    int result = ShrinkToFitContainer::Traverse(walker, level);
    walker->Translate(-shift, -shift);
    return result;
}

namespace {

// The width of a border side the page draws: the control's own border
// style is drawn by the widget, not by the page.
int PageBorderWidth(const BorderSide& side) {
    return side.style == kControlBorderStyle ? 0 : UsedBorderWidth(side);
}

}  // namespace

bool ButtonContainer::HasPageBorder(const CascadedProps& props) {
    return PageBorderWidth(props.border.left) > 0 || PageBorderWidth(props.border.top) > 0 ||
           PageBorderWidth(props.border.right) > 0 || PageBorderWidth(props.border.bottom) > 0;
}

void ButtonContainer::PlaceWidget(DrawingDevice* device, const CascadedProps& props, LayoutDocument* document) {
    if (!widget_ || !device) return;
    int left = PageBorderWidth(props.border.left);
    int top = PageBorderWidth(props.border.top);
    int right = PageBorderWidth(props.border.right);
    int bottom = PageBorderWidth(props.border.bottom);
    bool css_border = HasPageBorder(props);
    int origin_x = device->GetViewOffsetX();
    int origin_y = device->GetViewOffsetY();
    if (!css_border) left = top = right = bottom = 0;
    // With a page-drawn left border of 2 and the control's own style on the other sides, a box at
    // 50, 80 that is 100 wide puts the widget at 52, 80 with a width of 98.
    document_x_ = origin_x + left;
    document_y_ = origin_y + top;
    device->SetViewOffset(document_x_, document_y_);
    int width = GetWidth() - left - right;
    int height = GetHeight() - top - bottom;
    widget_->AttachToDevice(device);
    // The rectangle is the document place less the scroll offset: document x 120 with the device
    // scrolled by 100 gives 20.
    widget_->SetRect({document_x_ - device->GetScrollX(), document_y_ - device->GetScrollY(), width, height}, true);
    // A button that moved is drawn again where it stood once this paint is
    // over as well: a repaint asked for while painting may be lost.
    PlatformRect placed{document_x_, document_y_, width, height};
    // Both places are in document coordinates, so scrolling alone is no move. An empty earlier
    // place asks for no repaint.
    if (!placed_.IsEmpty() && !(placed == placed_))
        device->Invalidate(placed_.x, placed_.y, placed_.width, placed_.height, true);
    placed_ = placed;
    widget_->SetDocumentPosition(document_x_, document_y_);
    std::int32_t background = props.background.color;
    bool has_background = IsPaintedColor(background);
    widget_->SetColors(static_cast<std::uint32_t>(ResolveColor(props.color)), has_background,
                       has_background ? static_cast<std::uint32_t>(ResolveColor(background)) : 0);
    widget_->SetCssBorder(css_border);
    MarkupElement* element = OwnerElement();
    // The attribute's presence disables the button, whatever its value.
    widget_->SetEnabled(!(element && element->HasAttr(kAttrDisabled, kNsHtml)));
    widget_->SetHighlighted(document && document->IsHighlightElement(element));
    widget_->Paint();
    // The offset was moved to the widget's corner; without this, later drawing would start inside
    // the border.
    device->SetViewOffset(origin_x, origin_y);
}

}  // namespace velka
