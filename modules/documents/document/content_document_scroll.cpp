// Scrolling a content document: the size of its laid-out page, bringing
// rectangles and elements into the view, and going to a fragment.
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/box_content.h"
#include "layout/rect.h"
#include "layout/walkers/element_geometry.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The length a view shows of an extent: the extent itself, or 80 % of the
// view when the view is narrower, so that the start stays in sight with a
// margin.
int VisiblePart(int extent, int view) {
    return view < extent ? view * 8 / 10 : extent;
}

int Clamp(int value, int high) {
    if (value > high) value = high;
    return value < 0 ? 0 : value;
}

// A view size in document units at the zoom percent.
int ToDocumentUnits(int size, int zoom) {
    return zoom == 100 || zoom <= 0 ? size : (size * 100 + zoom - 1) / zoom;
}

}  // namespace

int ContentDocument::GetDocumentWidth() {
    MarkupElement* root = GetRootElement();
    LayoutBox* box = root ? root->GetLayoutBox() : nullptr;
    BoxContent* content = box ? box->GetContent() : nullptr;
    return content ? content->GetWidth() : 0;
}

int ContentDocument::GetDocumentHeight() {
    MarkupElement* root = GetRootElement();
    LayoutBox* box = root ? root->GetLayoutBox() : nullptr;
    BoxContent* content = box ? box->GetContent() : nullptr;
    return content ? content->GetHeight() : 0;
}

bool ContentDocument::ComputeScroll(const ScrollGeometry& g, ScrollAlign align, int& new_x, int& new_y) {
    new_x = g.scroll_x;
    new_y = g.scroll_y;
    switch (align) {
        case ScrollAlign::kNearest: {
            if (g.x < g.scroll_x || g.x + g.width > g.scroll_x + g.view_width)
                new_x = Clamp(g.x + VisiblePart(g.width, g.view_width) / 2 - g.view_width / 2,
                              g.document_width - g.view_width);
            if (g.y >= g.scroll_y && g.y + g.height <= g.scroll_y + g.view_height) return new_x != g.scroll_x;
            new_y = Clamp(g.y + VisiblePart(g.height, g.view_height) / 2 - g.view_height / 2,
                          g.document_height - g.view_height);
            return true;
        }
        case ScrollAlign::kTop:
            new_y = g.y;
            return true;
        case ScrollAlign::kBottom:
            new_y = g.y + g.height - g.view_height;
            return true;
    }
    return false;
}

int ContentDocument::ScrollToRect(int x, int y, int width, int height, bool do_scroll, ScrollAlign align) {
    DrawingDevice* device = GetDrawingDevice();
    if (!device) return 0;
    int zoom = device->GetZoom();
    ScrollGeometry geometry{x,
                            y,
                            width,
                            height,
                            device->GetScrollX(),
                            device->GetScrollY(),
                            GetDocumentWidth(),
                            GetDocumentHeight(),
                            ToDocumentUnits(device->GetWidthWithoutScrollbar(), zoom),
                            ToDocumentUnits(device->GetHeightWithoutScrollbar(), zoom)};
    int new_x = 0;
    int new_y = 0;
    if (!ComputeScroll(geometry, align, new_x, new_y)) return 0;
    if (do_scroll) {
        device->ScrollTo(new_x, new_y, false);
        scroll_x_ = device->GetScrollX();
        scroll_y_ = device->GetScrollY();
    }
    return 1;
}

int ContentDocument::ScrollToElement(MarkupElement* element, ScrollAlign align) {
    Rect rect;
    if (!element || !GetElementRect(element, rect)) return 0;
    // Scrollable containers around the element scroll with the widget
    // toolkit's scroll bars; until they exist only the document scrolls.
    return ScrollToRect(rect.x, rect.y, rect.width, rect.height, true, align);
}

int ContentDocument::GoToFragment(const char16_t* name) {
    ParserDriver* driver = Driver();
    if (!driver || !driver->GetDocumentTree()) return 0;
    if (!name || !*name) {
        SetScrollX(0, 1, 0);
        SetScrollY(0, 1, 0);
        return 0;
    }
    MarkupElement* target = driver->FindElementById(name);
    if (!target || !target->GetLayoutBox()) return 0;
    // An element without a rectangle (an empty anchor) stands for the
    // first following element that has one, else the nearest preceding.
    Rect rect;
    MarkupElement* shown = target;
    for (MarkupElement* next = shown; next && !GetElementRect(next, rect);) {
        next = next->NextSiblingOrAncestorSibling();
        shown = next;
    }
    if (!shown)
        for (shown = static_cast<MarkupElement*>(target->Prev()); shown && !GetElementRect(shown, rect);)
            shown = static_cast<MarkupElement*>(shown->Prev());
    if (shown) (void)ScrollToElement(shown, ScrollAlign::kTop);
    return 0;
}

bool ContentDocument::GetElementRect(MarkupElement* element, Rect& out) const {
    out = Rect{};
    return element && owner_ && GetBoxRectangle(owner_, element, false, out);
}

}  // namespace velka
