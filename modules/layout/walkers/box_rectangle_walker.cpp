/*
 * Measures one element by walking the laid-out tree from the topmost ancestor down to it and
 * recording edges from the walker's current position. A target entered as a box gives its edges in
 * one step, and the walk is then turned away. A target laid out in pieces on lines, or a text
 * node, instead grows a union from each piece and word met. The inside_ flag opens lines and words
 * to measuring once the target is met, and done_ makes later boxes, lines and elements refuse
 * entry.
 */
#include "layout/walkers/box_rectangle_walker.h"

#include <algorithm>
#include <climits>

#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

// The edges start inverted, so the first Widen replaces all four; until something is recorded they
// describe no rectangle.
BoxRectangleWalker::BoxRectangleWalker(LayoutDocument* document, DrawingDevice* device, MarkupElement* element,
                                       int kind)
    : ElementAreaWalker(document, device, kClipEverything),
      kind_(kind),
      edges_{INT_MAX, INT_MAX, INT_MIN, INT_MIN} {
    target_record_.element = element;
    // With a target set, stacking lists are passed over and positioned boxes are met from their
    // own containers.
    SetTarget(&target_record_);
    // The walk goes down from the topmost ancestor of the element.
    MarkupElement* top = element;
    while (top && top->ParentElement()) top = top->ParentElement();
    SetPathElement(top);
    // The default pass 1 would skip floats and non-root absolute boxes; 0 reaches them in a single
    // walk.
    SetPass(0);
}

void BoxRectangleWalker::Widen(int left, int top, int right, int bottom) {
    edges_.left = std::min(edges_.left, left);
    edges_.top = std::min(edges_.top, top);
    edges_.right = std::max(edges_.right, right);
    edges_.bottom = std::max(edges_.bottom, bottom);
}

int BoxRectangleWalker::EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) {
    if (done_) return 0;
    if (!ElementAreaWalker::EnterBox(parent, level, box, value)) return 0;
    const CascadedProps& props = level->properties;
    // Ancestors on the path count too, and nothing sets the flag back.
    if (props.visibility != kCssKeywordVisible) visible_ = false;
    if (box->GetElement() != target_record_.element) return 1;
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    int width = box->GetWidth();
    int height = box->GetHeight();
    if (kind_ == kBorderBox) {
        edges_ = {x, y, x + width, y + height};
    } else {
        const BorderProperties& border = props.border;
        edges_ = {x + UsedBorderWidth(border.left) + props.padding_left, y + UsedBorderWidth(border.top) + props.padding_top,
                  x + width - UsedBorderWidth(border.right) - props.padding_right,
                  y + height - UsedBorderWidth(border.bottom) - props.padding_bottom};
    }
    inside_ = true;
    done_ = true;
    reached_ = true;
    // Refusing entry keeps the content unwalked, since the box's own size already gives the
    // answer.
    return 0;
}

int BoxRectangleWalker::EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first,
                                          bool last) {
    if (done_) return 1;
    int entered = ElementAreaWalker::EnterBlockContent(level, box, rect, first, last);
    if (box->GetElement() != target_record_.element || !level) return entered;
    inside_ = true;
    reached_ = true;
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    const CascadedProps& props = level->properties;
    int left = x + rect.x;
    int top = y + rect.y;
    // The extra 1 makes the right edge exclusive: left 10 and width 50 give 61.
    int right = left + rect.width + 1;
    int bottom = top + rect.height + 1;
    if (kind_ == kBorderBox) {
        int outline = props.outline_style == kCssKeywordNone ? 0 : std::max<int>(props.outline_width, 0);
        Widen(left - outline, top - outline, right + outline, bottom + outline);
    } else {
        const BorderProperties& border = props.border;
        // Left border and padding come off the first piece and right ones off the last, because
        // middle pieces have neither edge; top and bottom come off every piece.
        Widen(first ? left + UsedBorderWidth(border.left) + props.padding_left : left,
              top + UsedBorderWidth(border.top) + props.padding_top,
              last ? right - UsedBorderWidth(border.right) - props.padding_right : right,
              bottom - UsedBorderWidth(border.bottom) - props.padding_bottom);
    }
    return entered;
}

int BoxRectangleWalker::EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) {
    if (done_) return 0;
    // Inside the target each line is entered, so later pieces and words still widen the union.
    if (inside_) return 1;
    // A text node keeps no flow position: its lines are walked until its
    // words are met.
    MarkupElement* path = PathOrTarget();
    LayoutBox* box = path ? path->GetLayoutBox() : nullptr;
    if (box && !box->HasLineStart()) return 1;
    return ElementAreaWalker::EnterLine(level, line, element);
}

void BoxRectangleWalker::BeginTextBox(const CascadedProps& props, LayoutBox* text_box) {
    (void)props;
    if (text_box->GetElement() == target_record_.element) {
        inside_ = true;
        reached_ = true;
    }
}

void BoxRectangleWalker::EndTextBox(const CascadedProps& props, LayoutBox* text_box, int x) {
    (void)props, (void)x;
    if (text_box->GetElement() == target_record_.element) done_ = true;
}

void BoxRectangleWalker::VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) {
    (void)props;
    MarkupElement* element = text_box->GetElement();
    MarkupElement* wanted = target_record_.element;
    // inside_ stays set after an inline target ends, so the ancestry test keeps out the words that
    // follow it.
    if (!inside_ || !(element == wanted || wanted->IsAncestorOf(element))) return;
    DrawingDevice* device = GetDrawingDevice();
    int ascent = device ? device->GetFontAscent() : 0;
    int descent = device ? device->GetFontDescent() : 0;
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    // With baseline 30, ascent 12 and descent 4, a word spans y + 18 to y + 35.
    Widen(x + word.x, y + word.baseline - ascent, x + word.x + word.width + 1, y + word.baseline + descent + 1);
}

int BoxRectangleWalker::EnterElement(MarkupElement* element, MarkupElement* context) {
    (void)element, (void)context;
    return done_ ? 0 : 1;
}

}  // namespace velka
