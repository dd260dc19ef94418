// One layout pass of a table: the width step before the children, the walk
// of the children, and at the end the rows stacked, the specified height
// shared among them, the cells aligned and the column widths measured
// again; changed widths ask for another pass.

#include <algorithm>
#include <new>
#include <vector>

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/element/attribute_entry.h"
#include "layout/boxes/content_holder_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "layout/tables/table_caption_box.h"
#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_content.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// Visits rows group by group in list order and passes over captions, for which GroupOf gives null.
// The next link is read after the visit, so the visitor may resize a row but must not unlink it.
template <typename Visit>
void ForEachRow(ListHead& entries, Visit visit) {
    for (ListLink* entry = entries.First(); entry; entry = entry->Next())
        if (TableRowGroupBox* group = GroupOf(entry))
            for (ListLink* link = group->Rows().First(); link; link = link->Next()) visit(RowOf(link));
}

// Margins between captions collapse: the largest positive part less the
// largest negative part.
struct MarginPair {
    int positive = 0;
    // Kept as a magnitude: Take subtracts it.
    int negative = 0;

    void Fold(int more_positive, int more_negative) {
        positive = std::max(positive, more_positive);
        negative = std::max(negative, more_negative);
    }
    // Taking the margin also empties the pair, so a gap is spent once. Folding 10 and 6 with a
    // negative part of 4 gives 10 - 4 = 6, and a second Take gives 0.
    int Take() {
        int sum = positive - negative;
        positive = negative = 0;
        return sum;
    }
};

}  // namespace

// Runs before the children are walked. The order matters: old column widths are saved, columns
// dropped or recomputed, the used width found, the content width shared out, and only then are the
// reported widths cleared for the coming walk.
int TableContent::ComputeSize(CascadeEntry* level, LayoutContext* context) {
    const CascadedProps& props = level->properties;
    LayoutDocument* document = context ? context->document : nullptr;
    screen_mode_ = document ? document->GetLayoutMode() : 0;
    table_text_ = screen_mode_ && context ? context->table_text : 2;
    fit_columns_ = screen_mode_ && context && context->fit_columns;
    // Fixed layout needs a width to share out, so a table of automatic width stays in automatic
    // layout whatever the style asks.
    layout_mode_ = props.table_layout == kCssKeywordFixed && props.width != CascadedProps::kAuto16 ? kFixedFirstRow
                                                                                                   : kAutomaticLayout;
    spacing_x_ = collapsed_ ? 0 : std::max<int>(props.border_spacing_x, 0);
    spacing_y_ = collapsed_ ? 0 : std::max<int>(props.border_spacing_y, 0);
    // FinishLayout compares the widths measured at the end of the pass with these copies to decide
    // whether another pass is needed.
    for (int i = 0; i < column_count_; ++i) {
        columns_[i].previous_minimum = columns_[i].minimum;
        columns_[i].previous_maximum = columns_[i].maximum;
        columns_[i].previous_fixed = columns_[i].fixed;
    }
    // The counts must go to zero along with the array, since Column() and the loops here trust
    // column_count_. The cells and column elements of the coming walk make the columns again.
    if (flags_ & kDropColumns) {
        delete[] columns_;
        columns_ = nullptr;
        column_capacity_ = column_count_ = cell_columns_ = 0;
        flags_ &= ~kDropColumns;
    }
    // A negative height other than the automatic one is a percentage.
    if (props.height < 0 && props.height != CascadedProps::kAuto32)
        flags_ |= kPercentHeight;
    else
        flags_ &= ~kPercentHeight;
    if (flags_ & kRecomputeColumns) RecomputeColumnWidths(screen_mode_);
    ComputeTableWidths(props);
    bool changed = ComputeUsedWidth(level, context);
    // Rows settled at another width are no heights to keep.
    if (changed) flags_ &= ~kPercentPass;
    // A positioned owner places itself by the table's width; the table
    // keeps the width its columns gave it.
    if (auto* holder = dynamic_cast<ContentHolderBox*>(Owner())) {
        int edges = props.border.left.width + props.border.right.width + props.padding_left + props.padding_right;
        int offered = std::max(used_width_ - edges, 0);
        holder->ResolveWidth(level, offered, document);
    }
    int answer = kSizeUnchanged;
    // Without a new used width or a pending request the columns keep the widths of their last
    // distribution.
    if (changed || (flags_ & (kRelayoutRequested | kLineClassChanged))) {
        EdgeWidths outer = GetOuterBorderWidths(props);
        int edges = outer.left + outer.right;
        if (!collapsed_) edges += props.padding_left + props.padding_right;
        int content = std::max(used_width_ - edges, 0);
        answer = DistributeWidth(context, content);
        // Leaves the request flags set, so the distribution is still due when the size is next
        // computed.
        if (answer == -2) return -2;
        // A new table width counts as a change even when the distribution reports none.
        if (changed) answer = kSizeChanged;
    }
    flags_ &= ~(kRelayoutRequested | kLineClassChanged);
    if (flags_ & kClearWidths) ClearWidthsAfterPass();
    return answer;
}

// Despite its name this runs between the width step and the walk of the children, so cells report
// into emptied columns. The previous_ copies were taken earlier and survive, so content that
// reports the same widths again does not look changed.
void TableContent::ClearWidthsAfterPass() {
    flags_ &= ~(kClearWidths | kRelayoutRequested | kLineClassChanged);
    minimum_width_ = preferred_width_ = maximum_width_ = 0;
    for (int i = 0; i < column_count_; ++i) {
        TableColumn& column = columns_[i];
        column.minimum = column.preferred = column.maximum = 0;
        // In automatic layout the fixed widths outlive the clearing.
        if (layout_mode_ == kFixedFirstRow) column.fixed = 0;
    }
}

int TableContent::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) {
    MarkupElement* element = OwnerElement();
    // A start element other than the table's own resumes a walk inside the table. The state of the
    // pass must then stay as it is, because resetting it would lose what the earlier rows have
    // filed.
    if (start && start != element) return level->LayoutChildren(context, start, restart);
    const CascadedProps& props = level->properties;
    // FinishLayout does nothing unless this flag is set, and clears it when it is done.
    flags_ |= kPassRunning;
    specified_height_ = ResolveSpecifiedHeight(level, context);
    frame_ = rules_ = 0;
    if (!collapsed_ && element && element->IsHtmlType(kTagTable) && element->HasAttr(kAttrBorder, element->NamespaceIndex())) {
        // BORDER=0 turns frame and rules off explicitly, which differs from the codes staying 0
        // when the attribute is absent. Another value sets only the rules code; the frame code
        // stays 0.
        if (element->GetAttr(kAttrBorder, kValueNumber, 0, element->NamespaceIndex()) == 0) {
            frame_ = kFrameVoid;
            rules_ = kRulesNone;
        } else {
            rules_ = kRulesAll;
        }
    }
    ResetForLayout(props);
    PrepareEdges(props);
    return level->LayoutChildren(context, nullptr, 0);
}

// Gives the height the table must at least reach, or -1 when neither a height nor a minimum
// applies.
int TableContent::ResolveSpecifiedHeight(CascadeEntry* level, LayoutContext* context) {
    const CascadedProps& props = level->properties;
    int height = props.height;
    if (auto* holder = dynamic_cast<ContentHolderBox*>(Owner())) holder->ResolveHeight(level, height, context);
    if (height == CascadedProps::kAuto32) {
        height = -1;
    } else if (height < 0) {
        // A percentage of the height an enclosing container was given;
        // unset when none has one.
        height = ResolvePercentageHeight(level->container, -height, context);
        if (height == CascadedProps::kAuto32) height = -1;
    }
    // Since -1 lies below every positive minimum, this also covers the unset height: -1 with a
    // minimum of 50 gives 50.
    if (props.min_height > 0 && props.min_height > height) height = props.min_height;
    return height;
}

// Derives every position afresh from the current heights of rows and captions, so it can be
// repeated after rows have grown. It relies on the list order of top captions, row groups, bottom
// captions. minimum_box_height stretches the table's own box, which DistributeHeight uses when
// there are no rows to grow.
void TableContent::StackEntries(const CascadedProps& props, int minimum_box_height) {
    // Top captions, the table's own box (borders, paddings and the row
    // groups), then the bottom captions; the margins of neighbouring
    // captions collapse.
    EdgeWidths outer = GetOuterBorderWidths(props);
    int top_edge = outer.top + (collapsed_ ? 0 : props.padding_top);
    int bottom_edge = outer.bottom + (collapsed_ ? 0 : props.padding_bottom);
    MarginPair gap;
    std::int32_t y = 0;
    bool box_open = false;
    bool box_closed = false;
    TableRowGroupBox* last_group = nullptr;
    bool rows_seen = false;
    auto open_box = [&]() {
        // The margin left by the last top caption ends at the table's border and does not collapse
        // into the box.
        y += gap.Take();
        box_top_ = y;
        y += top_edge;
        box_open = true;
    };
    auto close_box = [&]() {
        // A table without row groups never opened its box, but still needs one for its borders and
        // paddings.
        if (!box_open) open_box();
        if (last_group && last_group->Rows().First()) y += spacing_y_;
        // With the box top at 20, edges of 2 and 2, no rows and a minimum of 100, y becomes
        // max(24, 120) = 120 and the box height 100.
        y = std::max(y + bottom_edge, box_top_ + minimum_box_height);
        box_height_ = y - box_top_;
        box_closed = true;
    };
    for (ListLink* entry = entries_.First(); entry; entry = entry->Next()) {
        if (TableCaptionBox* caption = static_cast<TableEntry*>(entry)->Caption()) {
            // The first bottom caption ends the box; a table without one closes it after the loop.
            if (!caption->IsTop() && !box_closed) close_box();
            gap.Fold(caption->MarginTopPositive(), caption->MarginTopNegative());
            // The pair may still hold the bottom margin of the caption above. Margins of 8 below
            // one caption and 12 above the next leave a gap of 12, not 20.
            y += gap.Take();
            caption->SetY(y);
            y += caption->GetHeight();
            gap.Fold(caption->MarginBottomPositive(), caption->MarginBottomNegative());
            continue;
        }
        if (!box_open) open_box();
        TableRowGroupBox* group = GroupOf(entry);
        group->SetY(y);
        y += group->StackRows(spacing_y_);
        if (TableRowBox* first = RowOf(group->Rows().First())) {
            // Taken from the first group that has a row, so empty groups ahead of it do not shift
            // the area of the columns.
            if (!rows_seen) rows_top_ = group->Y() + first->Y();
            rows_bottom_ = y;
            rows_seen = true;
        }
        last_group = group;
    }
    if (!box_closed) close_box();
    // The bottom margin of the last caption counts in the content's height.
    height_ = y + gap.Take();
    if (!rows_seen) rows_top_ = rows_bottom_ = box_top_ + top_edge;
    rows_left_ = GetColumnsLeft(props);
    rows_right_ = std::max(GetColumnsRight(props), rows_left_);
}

// Only ever adds height. It needs box_height_ from a preceding StackEntries, and stacks again
// after each change to the rows. Percentage rows grow first, then what is still missing is shared
// out.
void TableContent::DistributeHeight(const CascadedProps& props) {
    // The specified height is the content's, unless box-sizing says it
    // holds the borders and paddings too.
    int target = specified_height_;
    EdgeWidths outer = GetOuterBorderWidths(props);
    // A content height of 200 with borders of 2 and 2 and paddings of 3 and 3 gives a box target
    // of 210. An unset height stays negative and ends at the next test.
    if (target >= 0 && props.box_sizing != kCssKeywordBorderBox)
        target += outer.top + outer.bottom +
                  (collapsed_ ? 0 : props.padding_top + props.padding_bottom);
    if (target <= box_height_) return;
    if (GrowPercentageRows(target - outer.top - outer.bottom -
                           (collapsed_ ? 0 : props.padding_top + props.padding_bottom) - spacing_y_)) {
        StackEntries(props);
        if (target <= box_height_) return;
    }
    int extra = target - box_height_;
    // Rows without a percentage or pixel height share the extra height in
    // proportion to their heights; without such rows all rows do.
    long long flexible_sum = 0;
    int flexible = 0;
    long long all_sum = 0;
    int all = 0;
    ForEachRow(entries_, [&](TableRowBox* row) {
        all_sum += row->GetHeight();
        ++all;
        if (!row->Percent() && !row->HasPixelHeight()) {
            flexible_sum += row->GetHeight();
            ++flexible;
        }
    });
    // With no row to grow, the box itself is stretched to the target.
    if (all == 0) {
        StackEntries(props, target);
        return;
    }
    bool only_flexible = flexible > 0;
    long long sum = only_flexible ? flexible_sum : all_sum;
    int count = only_flexible ? flexible : all;
    int given = 0;
    int seen = 0;
    ForEachRow(entries_, [&](TableRowBox* row) {
        if (only_flexible && (row->Percent() || row->HasPixelHeight())) return;
        ++seen;
        // The product is formed in 64 bits before the division. Rows that all have zero height
        // share equally, which also avoids dividing by zero.
        int share = sum > 0 ? static_cast<int>(row->GetHeight() * static_cast<long long>(extra) / sum) : extra / count;
        // The last row takes the rounding remainder: 10 extra over three rows of 20 gives 3, 3 and
        // 4. This needs the same row test here as in the count above.
        if (seen == count) share = extra - given;
        given += share;
        row->Grow(share);
    });
    StackEntries(props);
}

// Rows are resized but not moved, so the caller must stack again when the answer is true.
bool TableContent::GrowPercentageRows(int inner_height) {
    // The room q left beside the other rows, the percentages p to share and
    // the heights of the rows without any height asked for.
    long long q = inner_height;
    long long p = 0;
    long long flexible_sum = 0;
    std::vector<TableRowBox*> rows;
    bool ok = true;
    ForEachRow(entries_, [&](TableRowBox* row) {
        if (row->Percent() > 0) {
            p += row->Percent();
            try {
                rows.push_back(row);
            } catch (const std::bad_alloc&) {
                // When memory runs out no percentage row grows here, and the caller falls back to
                // sharing the extra height.
                ok = false;
            }
            return;
        }
        // Rows without a percentage keep their height and one spacing each, taken from the room
        // before the percentages see it.
        q -= spacing_y_ + row->GetHeight();
        if (!row->HasPixelHeight()) flexible_sum += row->GetHeight();
    });
    if (!ok || rows.empty()) return false;
    // The percentages are of the inner height, scaled down when they ask
    // for more than the room; a row already as high as its share keeps its
    // height and leaves the sharing, which then starts again (a bounded
    // number of times: rows of crafted heights could leave one at a time).
    auto divisor = [&]() -> long long {
        if (p <= 0 || q <= 0 || inner_height <= 0) return 0;
        // A row's share is its percentage times inner_height / d. With d = 100 percentages are
        // taken literally; with d = p they fill the whole inner height, which applies when no
        // flexible row has height or they reach 100.
        long long d = flexible_sum == 0 || p > 99 ? p : 100;
        // With an inner height of 200, 50 percent asked for and room for 50, the demand of 100 is
        // too much, so d becomes 50 * 200 / 50 = 200 and the share 50.
        return p * inner_height / d > q ? std::max(p * inner_height / q, 1LL) : d;
    };
    constexpr int kMaxWalks = 32;
    bool again = true;
    for (int walk = 0; again && walk < kMaxWalks; ++walk) {
        again = false;
        long long d = divisor();
        if (d <= 0) break;
        for (TableRowBox*& row : rows) {
            // Two 50 percent rows of heights 200 and 20 in an inner height of 300, without
            // spacing, are each due 150. The first leaves, so p = 50 and q = 100; the next walk
            // finds d = 150, and the second row is due 100.
            if (!row || row->GetHeight() < row->Percent() * inner_height / d) continue;
            p -= row->Percent();
            q -= spacing_y_ + row->GetHeight();
            row = nullptr;
            again = p != 0 && q != 0;
        }
    }
    long long d = divisor();
    bool grown = false;
    for (TableRowBox* row : rows) {
        if (!row || d <= 0) continue;
        q -= spacing_y_;
        // The share of a percentage includes the row's spacing, which is taken off here. The bound
        // q keeps the rows within the room that is left.
        long long share = std::min(row->Percent() * inner_height / d - spacing_y_, q);
        q -= share;
        // A row never gets lower than its cells.
        if (share > row->GetHeight()) {
            row->Grow(static_cast<int>(share - row->GetHeight()));
            grown = true;
        }
    }
    return grown;
}

// Each column votes by the line class most of its counted cells have, and a tie votes for neither.
// The answer stands while kLineClassDecided is set.
void TableContent::DecideKeepMinimum() {
    if (flags_ & kLineClassDecided) return;
    int long_columns = 0;
    int short_columns = 0;
    for (int i = 0; i < column_count_; ++i) {
        if (columns_[i].long_line_cells > columns_[i].short_line_cells) ++long_columns;
        if (columns_[i].short_line_cells > columns_[i].long_line_cells) ++short_columns;
    }
    bool was = flags_ & kKeepMinimum;
    // Long columns may win while outnumbered when they are few: one long column against one short
    // gives 0 + 1 >= 1, and four hold against three short ones but not against four.
    if (long_columns > 0 && long_columns / 2 + 1 >= short_columns) {
        flags_ |= kKeepMinimum;
        if (IsLinear()) flags_ |= kLineClassChanged;
    } else {
        flags_ &= ~kKeepMinimum;
        if (was) flags_ |= kLineClassChanged;
    }
    flags_ |= kLineClassDecided;
}

// Closes the pass that Layout opened: positions and heights are settled first, then the widths are
// measured and compared with those the pass started from.
int TableContent::FinishLayout(LayoutContext* context) {
    if (!(flags_ & kPassRunning)) return 1;
    CascadedProps* props = Owner()->GetLayoutProperties();
    if (!props) {
        flags_ &= ~kPassRunning;
        return 1;
    }
    // Must come before the test for movement below, as it can raise kLineClassChanged.
    if (screen_mode_ && table_text_ == 1) DecideKeepMinimum();
    StackEntries(*props);
    DistributeHeight(*props);
    // Cells are aligned only now, because DistributeHeight may have changed the rows' heights.
    ForEachRow(entries_, [](TableRowBox* row) {
        for (ListLink* link = row->Cells().First(); link; link = link->Next())
            static_cast<TableCellFace*>(link)->Cell()->AlignContent(row->Baseline());
    });
    if (ResolveEdges()) RequestRelayout();
    // Cells whose content asked for a percentage of their row's height get
    // it in one more pass once nothing else moves; that pass keeps the
    // rows' heights.
    bool percent_pass = flags_ & kPercentPass;
    // A percent pass never asks for a further one, so cells that wait again cannot keep the table
    // going.
    bool wants_percent_pass = !percent_pass && (flags_ & kCellsWaitForHeight);
    flags_ &= ~(kPercentPass | kCellsWaitForHeight);
    RecomputeColumnWidths(screen_mode_);
    int caption_minimum = caption_minimum_;
    int caption_maximum = caption_maximum_;
    ComputeTableWidths(*props);
    bool moved = (flags_ & (kRelayoutRequested | kLineClassChanged)) != 0 || caption_minimum != caption_minimum_ ||
                 caption_maximum != caption_maximum_;
    for (int i = 0; i < column_count_ && !moved; ++i)
        moved = columns_[i].minimum != columns_[i].previous_minimum ||
                columns_[i].maximum != columns_[i].previous_maximum || columns_[i].fixed != columns_[i].previous_fixed;
    // Put off until widths and edges have settled, as the row heights would otherwise still
    // change. It counts towards kMaxRelayouts like other repeats, and ComputeSize drops the flag
    // if the used width changes after all.
    if (!moved && wants_percent_pass && relayouts_ < kMaxRelayouts) {
        flags_ |= kPercentPass;
        moved = true;
        DocumentTree* tree = context ? context->tree : nullptr;
        ForEachRow(entries_, [tree](TableRowBox* row) {
            for (ListLink* link = row->Cells().First(); link; link = link->Next())
                if (TableCellBox* cell = static_cast<TableCellFace*>(link)->Cell(); cell->WaitsForHeight())
                    cell->MarkContentForPercentPass(tree);
        });
    }
    // Six repeats may follow the first pass, so the seventh pass in a row is accepted as it stands
    // and the counter starts again.
    if (moved && relayouts_ < kMaxRelayouts) {
        ++relayouts_;
        flags_ |= kRelayoutRequested;
        if (MarkupElement* element = OwnerElement()) element->MarkDirty(context ? context->tree : nullptr, false, false);
    } else {
        relayouts_ = 0;
        flags_ &= ~(kRelayoutRequested | kPercentPass);
    }
    Owner()->UpdateContainerExtent(context, 0, 0);
    flags_ &= ~kPassRunning;
    repaint_pending_ = true;
    return 1;
}

// Repaints once per finished pass. The larger of the old and new extents is used so that a
// shrunken table's former area is covered too: 300 by 100 turning into 200 by 150 repaints 300 by
// 150.
void TableContent::UpdateBoxSize(LayoutContext* context) {
    if (!repaint_pending_) return;
    repaint_pending_ = false;
    int width = std::max(GetWidth(), painted_width_);
    std::int32_t height = std::max(height_, painted_height_);
    // Recorded even without a device, so that the next pass compares with the latest size.
    painted_width_ = GetWidth();
    painted_height_ = height_;
    DrawingDevice* device = context ? context->device : nullptr;
    if (device && width > 0 && height > 0)
        device->Invalidate(device->GetViewOffsetX(), device->GetViewOffsetY(), width, height, false);
}

}  // namespace velka
