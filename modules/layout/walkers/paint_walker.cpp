/*
 * Paints a laid-out page by answering the callbacks of a walk that PaintPage starts. Backgrounds,
 * button faces and collapsed table edges go down in pass 1, and words, scrollbars and replaced
 * content in later calls, so text lies over what its boxes paint. Enter and leave calls must pair
 * up: each enter records whether it pushed a clip on the device, and the matching leave pops
 * exactly that. A count of list items waiting for their first line, the current run of words and
 * the active decorations carry over between callbacks. Clips or memory that can't be had set the
 * shared failed flag, which becomes the result of PaintPage.
 */
#include "layout/walkers/paint_walker.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/boxes/flow_box.h"
#include "layout/boxes/list_item_box.h"
#include "layout/content/box_content.h"
#include "layout/content/button_container.h"
#include "layout/content/inline_content.h"
#include "layout/content/marquee_content.h"
#include "layout/content/scrollable_container.h"
#include "layout/lines/line.h"
#include "layout/lists/list_marker_paint.h"
#include "layout/paint/flow_background.h"
#include "layout/tables/table_content.h"
#include "layout/walkers/run_walker.h"
#include "layout/walkers/text_selection.h"
#include "platform/graphics/color_value.h"
#include "platform/system/system_info.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The 16-bit minimum, -32768, in clip_left means that no clip is set, so EnterBox pushes none for
// it.
constexpr std::int16_t kNoClip = static_cast<std::int16_t>(0x8000);
// A background below this luminance, on a scale of 0 to 255, counts as dark; 125 itself already
// counts as light.
constexpr int kMiddleLuminance = 125;
// The widget colours of the selection: its background and its text.
constexpr int kSelectionBackground = 6;
constexpr int kSelectionText = 11;
// Colours are 0x00BBGGRR, so this is a dark blue and not a dark red.
constexpr std::int32_t kDefaultSelectionBackground = 0x800000;
constexpr std::int32_t kDefaultSelectionText = 0xFFFFFF;

bool IsVisible(const CascadedProps& props) { return props.visibility == kCssKeywordVisible; }

// The edges are inclusive: x 10 with width 5 gives 10 to 14. An empty rectangle ends one before
// its start.
ClipEdges EdgesOf(const Rect& rect) { return {rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1}; }

// The fallback serves when no system info object exists.
std::int32_t SelectionColor(int kind, std::int32_t fallback) {
    return GlobalSystemInfo ? static_cast<std::int32_t>(GlobalSystemInfo->GetSystemColor(kind)) : fallback;
}

}  // namespace

// The weights add up to 1000, so the result stays within 0 to 255: white gives 255 and pure red
// 299 * 255 / 1000 = 76. The division truncates.
int Luminance(std::int32_t color) {
    int red = color & 0xFF;
    int green = (color >> 8) & 0xFF;
    int blue = (color >> 16) & 0xFF;
    return (299 * red + 587 * green + 114 * blue) / 1000;
}

// With a threshold of 100 on white (255), grey 0x808080 has luminance 128 and differs by 127, so
// it is kept. Grey 0xC0C0C0 has 192, differs by only 63 and is replaced by the dark colour.
std::int32_t TextContrast::Adjust(std::int32_t text, std::int32_t background) const {
    if (threshold <= 0 || background == -1) return text;
    // Named and system colours are compared by the RGB they stand for.
    int back = Luminance(ResolveColor(background));
    if (std::abs(Luminance(ResolveColor(text)) - back) >= threshold) return text;
    return back < kMiddleLuminance ? light : dark;
}

PaintWalker::PaintWalker(LayoutDocument* document, DrawingDevice* device, const Rect& paint_rect,
                         LayoutTextSelection* selection, const TextContrast& contrast)
    : ElementAreaWalker(document, device, EdgesOf(paint_rect)), selection_(selection), contrast_(contrast) {}

// Returns true only if the clip is really on the device, and callers must pop only then. A missing
// device is no failure, but a refused push sets failed.
bool PaintWalker::PushClip(int x, int y, int width, int height) {
    DrawingDevice* device = GetDrawingDevice();
    if (!device) return false;
    if (device->PushClipRect(x, y, width, height) < 0) {
        failed = 1;
        return false;
    }
    return true;
}

void PaintWalker::PopClips(int count) {
    DrawingDevice* device = GetDrawingDevice();
    for (int i = 0; device && i < count; ++i) device->PopClipRect();
}

// Value hands the number of clips pushed here to LeaveBox, which pops that many.
int PaintWalker::EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) {
    value = 0;
    if (!ElementAreaWalker::EnterBox(parent, level, box, value)) {
        list_item_depth_ = 0;
        return 0;
    }
    const CascadedProps& props = level->properties;
    // Counts the list items entered since the last line, as several can begin on one line.
    // EnterLine uses the count to paint their markers and then clears it.
    if (box->IsListItem() && !Target()) ++list_item_depth_;
    auto* flow = dynamic_cast<FlowBox*>(box);
    int pushed = 0;
    if (flow && props.clip_left != kNoClip && box->IsOutOfFlow()) {
        OverflowExtent clip = flow->GetClipExtent(props, false);
        if (PushClip(clip.x, clip.y, clip.width, clip.height)) pushed = 1;
    }
    if (!Target() && Pass() == 1 && IsVisible(props)) {
        // A button's face, in its background colour, lies under its
        // content, inside a border of the page's.
        BoxContent* content = box->GetContent();
        // An inline holder's button is left to EnterBlockContent, where its rectangle is known.
        ButtonContainer* button = content && !box->IsInlineHolder() ? content->GetButtonContainer() : nullptr;
        bool face = button && button->GetWidget();
        // A button with a widget covers the background with its own face, so the box's background
        // is painted only where the page gives it a border.
        if (!face || button->HasPageBorder(props)) PaintBoxBackground(level, box);
        if (face) button->PlaceWidget(GetDrawingDevice(), props, document);
    }
    // This clip replaces the one pushed above instead of nesting in it, so value never exceeds 1.
    // It comes after the background, which would otherwise be cut to the content's extent and lose
    // its borders.
    if (flow && props.overflow == kCssKeywordHidden && (!Target() || box->IsPositioned())) {
        PopClips(pushed);
        pushed = 0;
        OverflowExtent content = flow->GetClipExtent(props, true);
        if (PushClip(content.x, content.y, content.width, content.height)) pushed = 1;
    }
    value = pushed;
    return 1;
}

void PaintWalker::VisitMarquee(MarqueeContent* content, const CascadedProps& props) {
    if (Target()) return;
    (void)content->AdvanceMarquee(props, GetOriginX(), GetOriginY(), GetDrawingDevice(), MarqueeContent::Now());
}

// Runs when the table is left, so that collapsed edges lie over the cell backgrounds already
// painted in this pass.
void PaintWalker::LeaveTable(TableContent* table) {
    DrawingDevice* device = GetDrawingDevice();
    if (Target() || Pass() != 1 || !device || !table->IsCollapsed()) return;
    // Edges placed by a pass that a later one moved are never painted
    // outside the table's box, where nothing repaints them.
    if (!PushClip(0, table->BoxTop(), table->GetWidth(), table->BoxHeight())) return;
    int origin_x = 0;
    int origin_y = 0;
    GetScrollOrigin(origin_x, origin_y);
    // The walk's clip includes the scroll origin while the edges are counted from the table. With
    // a clip top of 300 and an origin of 250, painting starts at 50 in the table.
    table->PaintEdges(device, Clip().top - origin_y, Clip().bottom - origin_y);
    PopClips(1);
}

void PaintWalker::PaintBoxBackground(CascadeEntry* level, LayoutBox* box) {
    // Blocks, table cells and tables paint their background and borders at
    // the origin the walk moved to the box; the root paints the canvas.
    if (auto* flow = dynamic_cast<FlowBox*>(box)) flow->PaintBackground(level, document, GetDrawingDevice());
}

void PaintWalker::PaintInlineBackground(const CascadedProps& props, LayoutBox* box, const Rect& piece, bool first,
                                        bool last) {
    // One piece of an inline holder on a line: only the first piece has the
    // left border and only the last the right one. The piece does not know
    // how far it starts after the holder's start, so a background image
    // starts again in each piece.
    PaintInlineFragment(box, props, document, GetDrawingDevice(), piece.x, piece.y, piece.x + piece.width - 1,
                        piece.y + piece.height - 1, 0, first, last);
}

void PaintWalker::PaintInlineTable(const CascadedProps& props, LayoutBox* box, TableContent* table, const Rect& rect) {
    // An inline table paints its own box, between its top and bottom
    // captions, as a block table does; collapsed edges come after the cells.
    Rect own{rect.x, rect.y + table->BoxTop(), rect.width, table->BoxHeight()};
    // Collapsed borders are painted by LeaveTable, so the border is blanked here, on a copy
    // because props is shared with the cascade level.
    if (table->IsCollapsed() && !table->IsLinear()) {
        CascadedProps without_borders = props;
        without_borders.border = BorderProperties{};
        PaintInlineBackground(without_borders, box, own, true, true);
        return;
    }
    PaintInlineBackground(props, box, own, true, true);
}

void PaintWalker::LeaveBox(const CascadedProps& props, LayoutBox* box, int value) {
    PopClips(value);
    // An item that ends without any line must not pass its marker on to a line that follows it.
    list_item_depth_ = 0;
    ElementAreaWalker::LeaveBox(props, box, value);
}

// Does for boxes laid out as a block on a line what EnterBox does for the others: background
// first, then a button's face, then the clip for the content.
int PaintWalker::EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first, bool last) {
    int entered = ElementAreaWalker::EnterBlockContent(level, box, rect, first, last);
    bool pushed = false;
    if (entered && !Target() && level && IsVisible(level->properties)) {
        const CascadedProps& props = level->properties;
        BoxContent* content = box->GetContent();
        ButtonContainer* button = content ? content->GetButtonContainer() : nullptr;
        // A button's face, in its background colour, lies under its content,
        // inside a border of the page's.
        bool face = button && button->GetWidget();
        if (TableContent* table = box->GetTableContent())
            PaintInlineTable(props, box, table, rect);
        else if ((!face || button->HasPageBorder(props)) && rect.width < kUnboundedHeight)
            PaintInlineBackground(props, box, rect, first, last);
        if (face) {
            // PlaceWidget takes no position, so the origin is moved to the rectangle for the call
            // and moved back after it.
            Translate(rect.x, rect.y);
            button->PlaceWidget(GetDrawingDevice(), props, document);
            Translate(-rect.x, -rect.y);
        }
        // Inline content is left out of this clip; other content is cut to the rectangle unless
        // its overflow is visible.
        if (props.overflow != kCssKeywordVisible && content && !dynamic_cast<InlineContent*>(content))
            pushed = PushClip(rect.x, rect.y, rect.width, rect.height);
    }
    try {
        // The entry is stored even when no clip was pushed, so that LeaveBlockContent can tell the
        // two cases apart.
        block_clips_.push_back(pushed);
    } catch (const std::bad_alloc&) {
        failed = 1;
        // Without an entry on the stack nothing would pop this clip later, so it is undone at
        // once.
        PopClips(pushed ? 1 : 0);
        return 0;
    }
    return entered;
}

void PaintWalker::LeaveBlockContent(CascadeEntry* level, LayoutBox* box) {
    (void)level, (void)box;
    if (block_clips_.empty()) return;
    PopClips(block_clips_.back() ? 1 : 0);
    block_clips_.pop_back();
}

int PaintWalker::EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) {
    if (!ElementAreaWalker::EnterLine(level, line, element)) return 0;
    // Only the first line after an item's start gets markers, as the count is cleared right below.
    if (!Target() && list_item_depth_ > 0 && level) PaintListMarkers(level, line, list_item_depth_, 0);
    list_item_depth_ = 0;
    return 1;
}

// Climbs from the level to the nearest list item, adding the left margins of the blocks passed.
// For two items beginning on one line, with a list of margin 40 between them, the inner marker
// gets indent 0 and the outer one 0 + 40, which puts it 40 further left.
void PaintWalker::PaintListMarkers(CascadeEntry* level, Line* line, int depth, int indent) {
    CascadeEntry* at = level;
    while (at && !(at->element && at->element->GetLayoutBox() && at->element->GetLayoutBox()->IsListItem())) {
        if (at->element && at->element->GetLayoutBox() && at->element->GetLayoutBox()->IsBlockBox())
            indent += at->properties.margin_left;
        at = at->Shallower();
    }
    // With no list item up to the root there is nothing to mark, and this also ends the recursion
    // when depth is larger than the number of items found.
    if (!at) return;
    if (depth > 1) PaintListMarkers(at->Shallower(), line, depth - 1, indent + at->properties.margin_left);
    PaintMarker(at->properties, at->element->GetLayoutBox(), line, indent);
}

void PaintWalker::PaintMarker(const CascadedProps& props, LayoutBox* item, Line* line, int indent) {
    DrawingDevice* device = GetDrawingDevice();
    // Markers are foreground like text, so they are kept out of the background pass.
    if (!device || !IsVisible(props) || Pass() == 1) return;
    // The marker takes the room its item made left of the line (or, inside
    // the content, at the line's start).
    auto* list_item = dynamic_cast<ListItemBox*>(item);
    int room = list_item ? std::abs(list_item->MarkerWidth()) : 0;
    // With indent 40 and a room of 30 the marker starts at -70. Without room, a marker font size
    // of 16 gives 16 / 3 + 8 = 13, hence -13 at indent 0.
    int x = -indent - (room > 0 ? room : MarkerFontSize(document, props) / 3 + 8);
    // The marker follows text moved by its alignment: 500 available and 300 used leave 200, so
    // right alignment adds 200 and centring 100. An overfull line adds nothing.
    int free = line->available_width - line->used_width;
    if (free > 0 && props.text_align == kCssKeywordRight) x += free;
    if (free > 0 && props.text_align == kCssKeywordCenter) x += free / 2;
    PaintListMarker(device, document, props, item, x, line->baseline,
                    contrast_.Adjust(props.color, props.backdrop_color));
}

void PaintWalker::BeginTextBox(const CascadedProps& props, LayoutBox* text_box) {
    // Decorations held back for an earlier text end here, before this box paints, while those
    // waiting for this very text stay.
    EndDroppedDecorations(text_box ? text_box->GetElement() : nullptr);
    text_color_ = contrast_.Adjust(props.color, props.backdrop_color);
    if (DrawingDevice* device = GetDrawingDevice();
        device && static_cast<std::uint32_t>(text_color_) != device->GetColor())
        device->SetColorValue(text_color_);
    run_start_ = kNoRun;
    run_width_ = 0;
}

void PaintWalker::VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) {
    (void)props;
    DrawingDevice* device = GetDrawingDevice();
    if (!device || word.length <= 0 || Pass() == 1) return;
    int origin_x = 0;
    int origin_y = 0;
    GetScrollOrigin(origin_x, origin_y);
    int left = origin_x + word.x;
    const ClipEdges& edges = Clip();
    // Words wholly left or right of the clip are neither drawn nor added to the run, so
    // decorations span just the words painted.
    if (left > edges.right || left + word.width < edges.left) return;
    int y = word.baseline - device->GetFontAscent();
    DrawWord(text_box, word, y);
    if (run_start_ == kNoRun) run_start_ = word.x;
    // The run reaches from its first word to the end of the newest, spaces included: words at 10
    // (width 30) and 45 (width 20) give start 10 and width 55.
    run_width_ = word.x + word.width - run_start_;
    run_baseline_ = word.baseline;
}

// A partly selected word is drawn whole up to three times, each time under a clip for one part, so
// its glyphs keep the same places as in an unselected word. With 5 characters and a selection from
// 2 to 4, the parts are 0 to 2, 2 to 4 and 4 to 5.
void PaintWalker::DrawWord(LayoutBox* text_box, const TextWord& word, int y) {
    DrawingDevice* device = GetDrawingDevice();
    int from = 0;
    int to = 0;
    if (selection_ && text_box->IsSelected()) {
        MarkupElement* element = text_box->GetElement();
        // A selected text that holds neither end point is selected in full, so the range starts as
        // the whole word and the end points only narrow it.
        to = word.length;
        const SelectionPoint& start = selection_->start;
        const SelectionPoint& end = selection_->end;
        // Words are ordered by their text pointers. One before the start point gets from = length,
        // which leaves an empty range; one after it is selected from 0. The offset is capped to
        // the word's length.
        if (element == start.element && start.text)
            from = word.text < start.text ? word.length : word.text == start.text ? std::min(start.offset, word.length) : 0;
        if (element == end.element && end.text)
            to = word.text > end.text ? 0 : word.text == end.text ? std::min(end.offset, word.length) : word.length;
    }
    // Also taken without a selection, as both bounds are then 0.
    if (from >= to) {
        device->DrawText(word.x, y, word.text, word.length, word.text_flags);
        return;
    }
    int x_from = from ? static_cast<int>(device->GetTextWidth(word.text, from, word.text_flags)) : 0;
    int x_to = static_cast<int>(device->GetTextWidth(word.text, to, word.text_flags));
    int height = device->GetFontHeight();
    // The text colour has to come back before the tail is drawn, and for the words after this one,
    // since BeginTextBox sets it only once for the box.
    int saved = static_cast<int>(device->GetColor());
    if (from > 0 && PushClip(word.x, y, x_from, height)) {
        device->DrawText(word.x, y, word.text, word.length, word.text_flags);
        device->PopClipRect();
    }
    device->FillRectWithColor(word.x + x_from, y, x_to - x_from, height,
                              SelectionColor(kSelectionBackground, kDefaultSelectionBackground));
    device->SetColorValue(SelectionColor(kSelectionText, kDefaultSelectionText));
    if (PushClip(word.x + x_from, y, x_to - x_from, height)) {
        device->DrawText(word.x, y, word.text, word.length, word.text_flags);
        device->PopClipRect();
    }
    device->SetColorValue(saved);
    if (to < word.length && PushClip(word.x + x_to, y, word.width - x_to, height)) {
        device->DrawText(word.x, y, word.text, word.length, word.text_flags);
        device->PopClipRect();
    }
}

void PaintWalker::EndTextBox(const CascadedProps& props, LayoutBox* text_box, int x) {
    (void)text_box, (void)x;
    // The lines are drawn after all words of the box, so a line-through lies over the text. A box
    // with no word painted gets none.
    if (run_start_ != kNoRun) DrawDecorations(props);
    run_start_ = kNoRun;
    run_width_ = 0;
    // Null matches no stored text, so every held-back decoration ends here.
    EndDroppedDecorations(nullptr);
}

void PaintWalker::DrawDecorations(const CascadedProps& props) {
    DrawingDevice* device = GetDrawingDevice();
    if (!device) return;
    int font_height = device->GetFontHeight();
    // At least 1 thick, and one more for each full 24 of font height: 16 gives 1 and 24 gives 2.
    int thickness = font_height / 24 + 1;
    int line_height = ResolveLineHeight(props);
    for (int kind = 0; kind < TextDecorations::kKinds; ++kind) {
        std::int32_t color = decorations_.ColorOf(kind);
        // A colour of -1 means that no decoration of this kind is active.
        if (color == -1) continue;
        // With font height 20, baseline 16, line height 24 and thickness 1, the overline lands at
        // max(0, 16 - 18) = 0, the line-through at 16 - 6 = 10 and the underline at min(23, 18) =
        // 18.
        int y = 0;
        int bit = TextDecorations::BitOf(kind);
        if (bit == TextDecorations::kOverline)
            y = std::max(0, run_baseline_ - font_height * 9 / 10);
        else if (bit == TextDecorations::kLineThrough)
            y = run_baseline_ - font_height / 3;
        else
            y = std::min(std::max(font_height, line_height) - thickness, run_baseline_ + font_height / 8);
        device->FillRectWithColor(run_start_, y, run_width_, thickness, color);
    }
}

int PaintWalker::BeginDecoration(MarkupElement* element, int decoration, std::int32_t color) {
    // EndDecoration skips on the same test; the two must stay alike, or a pop would take off a
    // decoration that was never pushed.
    if (Target() || (element && element->IsTextNode())) return 1;
    if (decorations_.Push(element, decoration, color, false)) return 1;
    failed = 1;
    return 0;
}

void PaintWalker::EndDecoration(MarkupElement* element, int decoration) {
    if (Target() || (element && element->IsTextNode())) return;
    decorations_.Pop(decoration);
}

void PaintWalker::DropLevelDecorations(CascadeEntry* level, MarkupElement* element) {
    // The decorations that the level's own element started end with it. A
    // level taken out at the text its end tag followed (the last text the
    // element holds) keeps them until that text is painted.
    MarkupElement* owner = level ? level->element : element;
    if (element && element != owner && element->IsTextNode()) {
        dropped_at_text_.push_back({element, owner});
        return;
    }
    decorations_.Remove(owner);
}

void PaintWalker::EndDroppedDecorations(const MarkupElement* painted) {
    // The predicate does the removal as well as the choice, so an entry leaves the list exactly
    // when its owner's decorations end.
    std::erase_if(dropped_at_text_, [&](const DroppedDecorations& dropped) {
        if (dropped.text == painted) return false;
        decorations_.Remove(dropped.owner);
        return true;
    });
}

int PaintWalker::EnterScrollArea(const CascadedProps& props, ScrollableContainer* container, int width, int height) {
    bool pushed = false;
    if (IsVisible(props)) {
        // The scrollbars lie outside the clip of the content.
        if (!Target() && Pass() == 2) container->PaintScrollbars(props, GetDrawingDevice());
        int left = UsedBorderWidth(props.border.left);
        int top = UsedBorderWidth(props.border.top);
        pushed = PushClip(left, top, width, height);
    }
    try {
        // An invisible area stores false, so LeaveScrollArea still finds one entry for it.
        scroll_clips_.push_back(pushed);
    } catch (const std::bad_alloc&) {
        failed = 1;
        PopClips(pushed ? 1 : 0);
        return 0;
    }
    return 1;
}

void PaintWalker::LeaveScrollArea() {
    if (scroll_clips_.empty()) return;
    PopClips(scroll_clips_.back() ? 1 : 0);
    scroll_clips_.pop_back();
}

void PaintWalker::VisitReplaced(const CascadedProps& props, BoxContent* content) {
    if (Pass() != 2 || !content) return;
    // Content is called even when invisible and is told so; -2 from it counts as running out of
    // memory.
    if (content->Paint(&Context(), IsVisible(props)) == -2) failed = 1;
}

int PaintPage(MarkupElement* root, LayoutDocument* document, DrawingDevice* device, const Rect& area,
              LayoutTextSelection* selection, const TextContrast& contrast) {
    PaintWalker walker(document, device, area, selection, contrast);
    RunWalker(root, &walker);
    // Failure is reported only after the walk, and what was painted by then stays on the device.
    return walker.failed ? -2 : 0;
}

}  // namespace velka
