/*
 * Narrows a walk of the laid-out document to the part a derived walker needs. With a target
 * element, the Enter methods admit what can lie on the way to it, and the path element names the
 * next container to pass through. Without a target, they compare the current position with the
 * clip. That position is the device's view offset, or a private pair of fields without a device,
 * less its value at construction. Leaving a box or line, or reporting a find, works out a lost
 * path again.
 */
#include "layout/walkers/element_area_walker.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/boxes/flow_box.h"
#include "layout/content/viewport_container.h"
#include "layout/lines/line.h"
#include "render/device/drawing_device.h"
#include "style/cascade/border_properties.h"
#include "style/stack/element_layout_queries.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The line's ink word: how far its ink reaches above (bits 14-22) and
// below (bits 23-31) it, 511 for unbounded; bits 12 and 13 ask for the
// line to be walked whatever its horizontal extent.
constexpr int kAboveShift = 14;
constexpr int kBelowShift = 23;
constexpr std::uint32_t kExtentMask = 0x1ff;
constexpr std::uint32_t kUnboundedExtent = 0x1ff;
constexpr std::uint32_t kAlwaysWalkedBits = 0x1000 | 0x2000;

bool LeadsTo(const MarkupElement* element, const MarkupElement* target) {
    return element && IsLayoutAncestor(element, target);
}

}  // namespace

// A style of 0 or none takes no room whatever the width, so width 3 with style none gives 0; a
// negative width also counts as 0.
int UsedBorderWidth(const BorderSide& side) {
    return side.style == 0 || side.style == kCssKeywordNone ? 0 : std::max<int>(side.width, 0);
}

Rect BoxExtent(LayoutBox* box) {
    if (auto* flow = dynamic_cast<FlowBox*>(box)) {
        OverflowExtent extent = flow->GetOverflowExtent();
        return {extent.x, extent.y, extent.width, extent.height};
    }
    return {0, 0, box->GetWidth(), box->GetHeight()};
}

ElementAreaWalker::ElementAreaWalker(LayoutDocument* document, DrawingDevice* device, const ClipEdges& clip)
    : BoxWalker(document), device_(device), clip_(clip) {
    // The device may already be translated when the walk begins: with an offset of 50 here and a
    // later move by 10, GetScrollOrigin yields 60 - 50 = 10.
    if (device_) {
        base_x_ = device_->GetViewOffsetX();
        base_y_ = device_->GetViewOffsetY();
    }
}

int ElementAreaWalker::GetOriginX() { return device_ ? device_->GetViewOffsetX() : own_x_; }
int ElementAreaWalker::GetOriginY() { return device_ ? device_->GetViewOffsetY() : own_y_; }

void ElementAreaWalker::Translate(int dx, int dy) {
    if (device_) {
        device_->SetViewOffset(device_->GetViewOffsetX() + dx, device_->GetViewOffsetY() + dy);
    } else {
        own_x_ += dx;
        own_y_ += dy;
    }
}

void ElementAreaWalker::GetScrollOrigin(int& x, int& y) {
    x = GetOriginX() - base_x_;
    y = GetOriginY() - base_y_;
}

// The rectangle's far edge is exclusive, the clip's edges inclusive: x 10 with width 20 covers 10
// to 29 and misses a clip whose left is 30, while x 30 still meets a clip whose right is 30. The
// unbounded values skip the sum, which could overflow for the height.
int ElementAreaWalker::MeetsClip(int x, int y, int width, int height) const {
    if (x > clip_.right || y > clip_.bottom) return 0;
    if (width != kUnboundedWidth && x + width <= clip_.left) return 0;
    if (height != kUnboundedHeight && y + height <= clip_.top) return 0;
    return 1;
}

MarkupElement* ElementAreaWalker::TargetElement() const { return Target() ? Target()->element : nullptr; }

MarkupElement* ElementAreaWalker::PathOrTarget() const {
    return PathElement() ? PathElement() : TargetElement();
}

void ElementAreaWalker::RecoverPath(MarkupElement* element) {
    MarkupElement* wanted = TargetElement();
    if (!wanted || Found() || PathElement() || !LeadsTo(element, wanted)) return;
    SetPathElement(FindTopContainerBelow(element, wanted));
}

int ElementAreaWalker::SetFound(int value, LayoutBox* box) {
    int answer = BoxWalker::SetFound(value, box);
    MarkupElement* wanted = TargetElement();
    if (!wanted) return answer;
    if (Found()) return Found();
    if (LeadsTo(PathElement(), wanted)) return 1;
    // Cleared before the new lookup, so that a failure leaves no stale path and RecoverPath, which
    // acts only on an empty one, can try later.
    SetPathElement(nullptr);
    MarkupElement* container =
        box && box->GetElement() ? FindContainerElement(box->GetElement(), false, false, false) : nullptr;
    if (!LeadsTo(container, wanted)) return 0;
    SetPathElement(FindTopContainerBelow(container, wanted));
    return PathElement() ? 1 : 0;
}

int ElementAreaWalker::EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) {
    MarkupElement* element = box->GetElement();
    if (MarkupElement* wanted = TargetElement()) {
        if (element != PathElement() && element != wanted) return 0;
        if (!BoxWalker::EnterBox(parent, level, box, value)) return 0;
        // The path moves on only once the base class has accepted the box; a refused box leaves it
        // unchanged.
        if (element != wanted) SetPathElement(FindTopContainerBelow(element, wanted));
        return 1;
    }
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    Rect extent = BoxExtent(box);
    // The viewport's canvas fills the whole view, also below a short page.
    const bool canvas = dynamic_cast<ViewportContainer*>(box->GetContent()) != nullptr;
    if (!canvas && !MeetsClip(x + extent.x, y + extent.y, extent.width, extent.height)) return 0;
    return BoxWalker::EnterBox(parent, level, box, value);
}

void ElementAreaWalker::LeaveBox(const CascadedProps& props, LayoutBox* box, int value) {
    (void)props, (void)value;
    if (MarkupElement* element = box->GetElement())
        RecoverPath(FindContainerElement(element, false, false, false));
}

int ElementAreaWalker::EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first,
                                         bool last) {
    (void)level, (void)rect, (void)first, (void)last;
    MarkupElement* wanted = TargetElement();
    // Without a target the clip is not tested here and the content is entered.
    if (!wanted) return 1;
    MarkupElement* element = box->GetElement();
    if (!element || !(element == wanted || element->IsAncestorOf(wanted))) return 0;
    if ((box->GetContainer() || box->GetTableContent()) && element != wanted)
        SetPathElement(FindTopContainerBelow(element, wanted));
    return 1;
}

int ElementAreaWalker::EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) {
    (void)level, (void)element;
    if (TargetElement()) {
        MarkupElement* path = PathOrTarget();
        LayoutBox* box = path ? path->GetLayoutBox() : nullptr;
        if (!box || !box->HasLineStart()) return 0;
        // Only the line's end is compared: a box starting at 40 is not reached on a line ending at
        // 30, but a line ending at 60 is entered.
        return box->GetLineStart() < line->inline_start + line->used_width ? 1 : 0;
    }
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    std::uint32_t above = (line->overflow >> kAboveShift) & kExtentMask;
    std::uint32_t below = (line->overflow >> kBelowShift) & kExtentMask;
    // Ink may stick out of the line, so the range is widened first: at y 100 with height 20 and 3
    // below, the line is skipped when the clip's top is 123 or more.
    if (above != kUnboundedExtent && y - static_cast<int>(above) > clip_.bottom) return 0;
    if (below != kUnboundedExtent && y + line->height + static_cast<int>(below) <= clip_.top) return 0;
    if (line->overflow & kAlwaysWalkedBits) return 1;
    // The clip's own top with height 1 settles the vertical part, so only the horizontal extent
    // still decides.
    return MeetsClip(x, clip_.top, line->available_width, 1);
}

void ElementAreaWalker::LeaveLine(CascadeEntry* level, Line* line, MarkupElement* element) {
    (void)level, (void)line;
    RecoverPath(element);
}

int ElementAreaWalker::EnterRow(LayoutBox* row) {
    MarkupElement* element = row->GetElement();
    if (MarkupElement* wanted = TargetElement()) {
        if (!element || !element->IsAncestorOf(wanted)) return 0;
        if (!PathElement()) SetPathElement(element);
        return 1;
    }
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    // The clip's own left edge stands in for x, so only the row's vertical range decides.
    return MeetsClip(clip_.left, y, 1, row->GetHeight());
}

}  // namespace velka
