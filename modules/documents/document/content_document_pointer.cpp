// The pointer over a content document: what lies under it (an element, or
// the AREA of an image map), hover and press, and the activation of the
// element a press and release happened on.

#include <algorithm>

#include "core/status.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/form_field_object.h"
#include "doctree/services/layout_box_queries.h"
#include "doctree/values/attr_keywords.h"
#include "documents/document/content_document.h"
#include "documents/document/image_maps.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "documents/window/window_manager.h"
#include "layout/rect.h"

namespace velka {

namespace {

// SHAPE codes of an AREA.
constexpr int kShapeDefault = 0;
constexpr int kShapeRect = 1;
constexpr int kShapeCircle = 2;
constexpr int kShapePolygon = 3;
// An image's scale in thousandths when layout kept none.
constexpr long kUnscaled = 1000;

// Whether the point (relative to the image's top left) lies in the AREA's
// shape, its coordinates scaled as the image is.
bool AreaContains(const MarkupElement* area, const MarkupElement* image, int x, int y) {
    // An AREA without a SHAPE is tested as a rectangle.
    const int shape = static_cast<int>(area->GetAttr(kAttrShape, kValueNumber, kShapeRect, area->NamespaceIndex()));
    // The default shape covers the whole image, so it is accepted before COORDS is read and needs
    // none.
    if (shape == kShapeDefault) return true;
    const auto* coords =
        reinterpret_cast<const CoordinateList*>(area->GetAttr(kAttrCoords, kValueCoordinates, 0, area->NamespaceIndex()));
    if (!coords) return false;
    const long scale_x = image->GetAttr(kAttrImageScaleX, kValueNumber, kUnscaled, 0);
    const long scale_y = image->GetAttr(kAttrImageScaleY, kValueNumber, kUnscaled, 0);
    // Multiplying before dividing keeps the fraction of the scale: coordinate 50 at scale 1500
    // gives 50 * 1500 / 1000 = 75. The product is formed in long long so that a large coordinate
    // does not overflow a 32-bit long.
    auto at = [coords](int i, long scale) { return static_cast<long long>(coords->values[i]) * scale / kUnscaled; };
    switch (shape) {
    case kShapeRect:
        // The count is tested first so that a short list is not read past its end. Points on the
        // four edges count as inside.
        return coords->count >= 4 && x >= at(0, scale_x) && x <= at(2, scale_x) && y >= at(1, scale_y) &&
               y <= at(3, scale_y);
    case kShapeCircle: {
        if (coords->count < 3) return false;
        const long long dx = x - at(0, scale_x);
        const long long dy = y - at(1, scale_y);
        // The smaller scale keeps the shape a circle when the image is stretched unevenly: radius
        // 20 at scales 1500 and 500 becomes 10.
        const long long radius = at(2, std::min(scale_x, scale_y));
        return dx * dx + dy * dy <= radius * radius;
    }
    case kShapePolygon: {
        // Even-odd rule over the corners.
        const int corners = coords->count / 2;
        bool inside = false;
        // j trails i by one corner and starts at the last, so the edge that closes the polygon is
        // tested too. With no corners the loop does not run and the point is outside.
        for (int i = 0, j = corners - 1; i < corners; j = i++) {
            const long long xi = at(2 * i, scale_x), yi = at(2 * i + 1, scale_y);
            const long long xj = at(2 * j, scale_x), yj = at(2 * j + 1, scale_y);
            // An edge counts only if its ends lie on different sides of y, which also keeps yj -
            // yi from being zero in the division. For the edge (10,0) to (20,10) and y = 5 the
            // crossing is at 10 * 5 / 10 + 10 = 15, so x = 12 flips the result and x = 15 does
            // not.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    }
    default: return false;
    }
}

// The first AREA of the image's map whose shape holds the point.
MarkupElement* AreaAt(MarkupElement* root, const MarkupElement* image, int x, int y) {
    MarkupElement* map = FindMapForImage(root, image);
    if (!map) return nullptr;
    // The first node after the map's subtree; stopping there keeps AREAs of later maps out of the
    // search.
    const TreeNode* end = map->NextSkipChildren();
    for (TreeNode* node = map->Next(); node && node != end; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        // Where shapes overlap, the AREA earlier in document order wins, so a default AREA hides
        // those after it.
        if (IsHtmlElementOf(element, kTagArea) && AreaContains(element, image, x, y)) return element;
    }
    return nullptr;
}

}  // namespace

MarkupElement* ContentDocument::ElementAtPoint(int x, int y) {
    MarkupElement* root = GetRootElement();
    ParserDriver* driver = Driver();
    if (!root || !driver) return nullptr;
    ElementHit hit;
    if (!root->TestPoint(driver->GetDocumentTree(), x, y, 0, hit) || !hit.element) return nullptr;
    // A hit on the root itself is reported as the document element.
    if (hit.element->Type() == kElementRoot) return driver->GetDocumentElement();
    return hit.element;
}

// Without an element the highlighted one is activated. Checkboxes and radio buttons change their
// value, other controls that take input get the keyboard, and everything else receives a click
// event. Negative statuses go back to the caller unchanged.
int ContentDocument::ActivateElement(MarkupElement* element, int modifiers) {
    if (!element) element = highlight_target_;
    if (!element) return kNotApplicable;
    const bool input = IsHtmlElementOf(element, kTagInput);
    const int input_type = input ? element->GetInputType() : 0;
    if (input && (input_type == kInputCheckbox || input_type == kInputRadio)) {
        FormFieldObject* control = element->GetFormFieldObject();
        if (!control) return kNotApplicable;
        // A checkbox toggles, while a radio button is set even if it is already checked.
        const bool check = input_type == kInputRadio || !control->IsChecked();
        const int status = control->SetValueText(check ? u"true" : u"false");
        return status < 0 ? status : kHandled;
    }
    // Image and button inputs are left out so that they fall through to the click event below.
    const bool takes_focus = (input && input_type != kInputImage && input_type != kInputButton) ||
                             IsHtmlElementOf(element, kTagSelect) || IsHtmlElementOf(element, kTagKeygen) ||
                             IsHtmlElementOf(element, kTagTextarea);
    if (takes_focus) {
        // Highlighting the control gives its widget the keyboard.
        if (!HighlightForKeyboard(element, 0, 1)) return kNotApplicable;
        return kHandled;
    }
    Rect rect;
    // An element without a rectangle gets its click at 0, 0.
    if (!GetElementRect(element, rect)) rect = {};
    const int status = owner_->HandleMouseEvent(kEventClick, element, nullptr, rect.x, rect.y, modifiers & 0xFF);
    return status < 0 ? status : kHandled;
}

void ContentDocument::HandlePointer(PointerAction action, int x, int y, int modifiers) {
    MarkupElement* element = ElementAtPoint(x, y);
    MarkupElement* image = nullptr;
    Rect box;
    // AREA coordinates are relative to the image, hence the subtraction of its corner. On a match
    // the AREA takes the image's place as element, so hover and press are tracked per AREA, and
    // moving between two AREAs of one image counts as a change.
    if (images_shown_ && UsesImageMap(element) && GetElementRect(element, box)) {
        if (MarkupElement* area = AreaAt(GetRootElement(), element, x - box.x, y - box.y)) {
            image = element;
            element = area;
        }
    }
    switch (action) {
    case PointerAction::kMove: {
        // Movement within the same element ends here, so mouse-over is sent once per entry.
        if (element == hover_element_) return;
        SetHoverElement(element);
        // The link shown for the element left goes; the element entered
        // shows its own.
        BrowserWindow* window = GetWindow();
        if (window && GlobalWindowManager && GlobalWindowManager->LinkText()[0])
            window->ShowLinkInfo(nullptr, nullptr, 0, nullptr);
        // Over no element the hover is still cleared above, but no event is sent.
        if (element) ReportFailure(owner_->HandleMouseEvent(kEventMouseOver, element, image, x, y, modifiers));
        return;
    }
    case PointerAction::kPress:
        SetActiveElement(element);
        if (element) ReportFailure(owner_->HandleMouseEvent(kEventMouseDown, element, image, x, y, modifiers));
        return;
    case PointerAction::kRelease: {
        // The pressed element must be read before the next line clears it. Clearing comes before
        // the null check so that a release over nothing also ends the press.
        MarkupElement* pressed = active_element_;
        SetActiveElement(nullptr);
        if (!element) return;
        ReportFailure(owner_->HandleMouseEvent(kEventMouseUp, element, image, x, y, modifiers));
        // A click: pressed and released on the same element.
        if (element == pressed) ReportFailure(ActivateElement(element, modifiers));
        return;
    }
    }
}

// Only running out of memory is reported; other statuses from the event calls are dropped here.
void ContentDocument::ReportFailure(int status) {
    if (status == kStatusOutOfMemory) ReportError(status);
}

}  // namespace velka
