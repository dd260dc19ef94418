/*
 * Finds the element under a point by walking the page with an area of a single pixel. Boxes, block
 * contents and, if asked for, words that contain the point each call Hit, which overwrites the
 * previous answer, so the last match of the walk wins. The offset kept with it is counted inside
 * the element hit.
 */
#include "layout/walkers/point_test_walker.h"

#include <algorithm>

#include "layout/boxes/layout_box.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The right and bottom ends are excluded: left 10 with width 5 covers 10 to 14, and an empty box
// contains nothing.
bool Contains(int left, int top, int width, int height, int x, int y) {
    return x >= left && x < left + width && y >= top && y < top + height;
}

}  // namespace

PointTestWalker::PointTestWalker(LayoutDocument* document, DrawingDevice* device, int x, int y, bool text_hits)
    : ElementAreaWalker(document, device, {x, y, x, y}), x_(x), y_(y), text_hits_(text_hits) {}

void PointTestWalker::Hit(MarkupElement* element, int x, int y) {
    hit_ = element;
    offset_x_ = x;
    offset_y_ = y;
    // Cleared for box hits; VisitText must therefore set the word after calling Hit.
    word_ = nullptr;
}

int PointTestWalker::EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) {
    if (!ElementAreaWalker::EnterBox(parent, level, box, value)) return 0;
    const CascadedProps& props = level->properties;
    if (Target() || Pass() == 2 || props.visibility != kCssKeywordVisible) return 1;
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    int left = UsedBorderWidth(props.border.left) + props.padding_left;
    int top = UsedBorderWidth(props.border.top) + props.padding_top;
    int width = box->GetWidth();
    int height = box->GetHeight();
    bool clips = props.overflow == kCssKeywordHidden || (box->IsOutOfFlow() && props.clip_left != CascadedProps::kAuto16);
    if (clips) {
        int inner_width = width - left - UsedBorderWidth(props.border.right) - props.padding_right;
        int inner_height = height - top - UsedBorderWidth(props.border.bottom) - props.padding_bottom;
        // Returning 0 before Hit keeps content that the clip hides from being found.
        if (!Contains(x + left, y + top, inner_width, inner_height, x_, y_)) return 0;
    }
    // Offsets count from the content corner: a point at 50, a box at 20 and 5 of border and
    // padding give 25.
    if (Contains(x, y, width, height, x_, y_)) Hit(box->GetElement(), x_ - x - left, y_ - y - top);
    return 1;
}

int PointTestWalker::EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first,
                                       bool last) {
    int entered = ElementAreaWalker::EnterBlockContent(level, box, rect, first, last);
    if (!entered || Target()) return entered;
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    if (!Contains(x + rect.x, y + rect.y, rect.width, rect.height, x_, y_)) return 1;
    Hit(box->GetElement(), x_ - x - rect.x, y_ - y - rect.y);
    // A scrolling box stops here once hit.
    return box->GetScrollableContainer() ? 0 : 1;
}

void PointTestWalker::VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) {
    (void)props;
    if (!text_hits_) return;
    DrawingDevice* device = GetDrawingDevice();
    int ascent = device ? device->GetFontAscent() : 0;
    int descent = device ? device->GetFontDescent() : 0;
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    if (!Contains(x + word.x, y + word.baseline - ascent, word.width, ascent + descent, x_, y_)) return;
    // The word's top is its baseline less the ascent, so adding the ascent back makes the offset
    // count from that top.
    Hit(text_box->GetElement(), x_ - x - word.x, y_ - y - word.baseline + ascent);
    word_ = word.text;
}

}  // namespace velka
