/*
 * Follows a selection through the boxes in document order, setting or clearing their selected
 * flags and invalidating the words in between. Two flags steer it: until started_ is set the Enter
 * methods admit only the way to the start element, and once done_ is set they refuse everything.
 * VisitText sets both flags when it meets the start and end words, which it recognises by their
 * text pointers. The caller's start and end points are written during the walk: their running
 * widths, and their offset and x when the offset is to be derived.
 */
#include "layout/walkers/selection_walker.h"

#include <algorithm>
#include <climits>

#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/lines/line.h"
#include "layout/walkers/text_selection.h"
#include "render/device/drawing_device.h"
#include "style/context/layout_document.h"

namespace velka {

namespace {

DrawingDevice* DeviceOf(LayoutDocument* document) { return document ? document->GetDrawingDevice() : nullptr; }

}  // namespace

// A start without an element counts as already reached, and an end without one as already passed,
// so such a walk visits nothing. The bounds begin inside out, so that the first repainted word
// sets all four edges.
SelectionWalker::SelectionWalker(LayoutDocument* document, SelectionPoint* start, SelectionPoint* end,
                                 const SelectionPoint* anchor, bool toggle, bool collect)
    : ElementAreaWalker(document, DeviceOf(document), kClipEverything),
      start_(start),
      end_(end),
      anchor_(anchor),
      toggle_(toggle),
      collect_(collect),
      started_(!start->element),
      done_(!end->element),
      bounds_{INT_MAX, INT_MAX, INT_MIN, INT_MIN} {
    SetPass(0);
    // VisitText adds word widths to these, so points kept from an earlier walk must begin again at
    // 0.
    start_->running_width = 0;
    end_->running_width = 0;
}

// Before the start, boxes without an element are let in as well, since they may enclose the start.
// The start element itself is admitted along with its ancestors.
int SelectionWalker::Admits(MarkupElement* element) const {
    if (done_) return 0;
    if (started_ || !element) return 1;
    return element == start_->element || element->IsAncestorOf(start_->element) ? 1 : 0;
}

int SelectionWalker::EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) {
    if (!Admits(box->GetElement())) return 0;
    return BoxWalker::EnterBox(parent, level, box, value);
}

int SelectionWalker::EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first,
                                       bool last) {
    (void)level, (void)rect, (void)first, (void)last;
    return Admits(box->GetElement());
}

int SelectionWalker::EnterRow(LayoutBox* row) { return Admits(row->GetElement()); }

int SelectionWalker::EnterElement(MarkupElement* element, MarkupElement* context) {
    (void)context;
    return Admits(element);
}

// Skips lines that end before the start position. With a line start of 100, an x of 20 and a
// running width of 50 the position is 170: a line reaching to 150 is skipped, one reaching to 300
// is entered. When the start has no box or no known line start, the line is entered and VisitText
// decides.
int SelectionWalker::EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) {
    (void)level, (void)element;
    if (done_) return 0;
    if (started_) return 1;
    LayoutBox* box = start_->element ? start_->element->GetLayoutBox() : nullptr;
    if (!box || !box->HasLineStart()) return 1;
    int position = box->GetLineStart() + std::max(start_->x, 0) + start_->running_width;
    return position <= line->inline_start + line->used_width ? 1 : 0;
}

// Measures every prefix of the word, from 0 characters to its full length. With prefix widths 0,
// 10 and 20 and an x of 15, boundaries 1 and 2 tie: later_on_tie picks 2 and sets x to 20,
// otherwise 1 is picked and x becomes 10. Without a device every width is 0, so x becomes 0.
int SelectionWalker::NearestBoundary(const TextWord& word, int& x, bool later_on_tie) {
    DrawingDevice* device = GetDrawingDevice();
    int best = 0;
    int best_width = 0;
    int best_distance = INT_MAX;
    for (int count = 0; count <= word.length; ++count) {
        int width = count && device ? static_cast<int>(device->GetTextWidth(word.text, count, word.text_flags)) : 0;
        int distance = std::abs(width - x);
        if (distance < best_distance || (distance == best_distance && later_on_tie)) {
            best = count;
            best_width = width;
            best_distance = distance;
        }
    }
    x = best_width;
    return best;
}

void SelectionWalker::Repaint(const TextWord& word, int from_x, int to_x) {
    DrawingDevice* device = GetDrawingDevice();
    if (to_x <= from_x) return;
    int ascent = device ? device->GetFontAscent() : 0;
    int top = word.baseline - ascent;
    int height = ascent + (device ? device->GetFontDescent() : 0) + 1;
    // The device gets coordinates from the walk's current origin, whereas the collected bounds
    // below use the scroll origin. The bounds are gathered even without a device.
    if (device) device->InvalidateRect(GetOriginX() + word.x + from_x, GetOriginY() + top, to_x - from_x, height);
    if (!collect_) return;
    int origin_x = 0;
    int origin_y = 0;
    GetScrollOrigin(origin_x, origin_y);
    bounds_.left = std::min(bounds_.left, origin_x + word.x + from_x);
    bounds_.top = std::min(bounds_.top, origin_y + top);
    bounds_.right = std::max(bounds_.right, origin_x + word.x + to_x);
    bounds_.bottom = std::max(bounds_.bottom, origin_y + top + height);
}

void SelectionWalker::VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) {
    (void)props;
    if (done_) return;
    MarkupElement* element = text_box->GetElement();
    int from_x = 0;
    int to_x = word.width;
    if (!started_) {
        if (element != start_->element) return;
        if (word.text != start_->text) {
            // Words of the start element that lie before the start word only add to its running
            // width, with their trailing space; they are not repainted.
            start_->running_width += word.width + word.space;
            return;
        }
        started_ = true;
        if (start_->derive_offset) {
            // On a tie the start takes the later boundary and the end the earlier one, so a
            // character cut exactly in half at either end stays outside the range.
            start_->offset = NearestBoundary(word, start_->x, true);
            text_box->SetSelected(true);
        } else if (!(element == end_->element || (anchor_ && element == anchor_->element) || toggle_)) {
            text_box->SetSelected(false);
        }
        // An x of -1 means not measured, and the repaint then begins at the word's left edge.
        from_x = std::max(start_->x, 0);
        // One point may serve as both ends. The walk is then over at this word, and the end
        // handling below is skipped.
        if (start_ == end_) done_ = true;
    } else if (element != end_->element) {
        bool at_anchor = anchor_ && element == anchor_->element;
        if (element != start_->element && !at_anchor) text_box->SetSelected(toggle_);
        // The flip comes after this box got its flag, so it affects only the boxes that follow the
        // anchor's.
        if (at_anchor && word.text == anchor_->text && start_->IsBefore(*anchor_)) toggle_ = !toggle_;
    }
    // Not an else branch, because the start and end may share an element or even a word. In a
    // shared element the words before the start have already returned, so the end's running width
    // counts from the start word on.
    if (!done_ && started_ && element == end_->element) {
        if (word.text != end_->text) {
            end_->running_width += word.width + word.space;
        } else {
            done_ = true;
            if (end_->derive_offset) {
                end_->offset = NearestBoundary(word, end_->x, false);
                text_box->SetSelected(true);
            } else if (!(element == start_->element || (anchor_ && element == anchor_->element) || toggle_)) {
                text_box->SetSelected(false);
            }
            to_x = end_->x < 0 ? word.width : end_->x;
        }
    }
    Repaint(word, from_x, to_x);
}

}  // namespace velka
