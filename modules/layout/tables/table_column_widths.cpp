// Column widths: every column's minimum, preferred and maximum width, its
// percentage and its fixed width, from the column elements and the cells;
// then the table's own widths and its used width for the pass.

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/element/attribute_entry.h"
#include "layout/boxes/content_holder_box.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/container_content.h"
#include "layout/content/narrow_fit.h"
#include "layout/floats/float_area.h"
#include "layout/lines/line_layout_state.h"
#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_column_box.h"
#include "layout/tables/table_content.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// kAutoWidth is itself negative, so the sign alone does not tell a percentage: -30 is 30 percent,
// -0x8000 is auto.
bool IsPercentSpec(int spec) { return spec < 0 && spec != kAutoWidth; }

// The cells of the table in the order the widths are applied: groups in
// order, rows from the last to the first, cells in column order.
template <typename Visit>
void ForEachCell(ListHead& entries, Visit visit) {
    for (ListLink* entry = entries.First(); entry; entry = entry->Next()) {
        TableRowGroupBox* group = GroupOf(entry);
        // An entry without a row group, such as a caption, has no cells to visit.
        if (!group) continue;
        for (ListLink* link = group->Rows().Last(); link; link = link->Prev()) {
            TableRowBox* row = static_cast<TableRowFace*>(link)->Row();
            for (ListLink* cell = row->Cells().First(); cell; cell = cell->Next())
                visit(static_cast<TableCellFace*>(cell)->Cell());
        }
    }
}

}  // namespace

// Rebuilds the column widths of an automatic table from nothing: the column elements go in first,
// then the cells, all through ApplyCellWidths. The parameter is not the member layout_mode_; it is
// handed on to ApplyCellWidths, where 0 selects the normal rules and other values those of the
// small screen.
void TableContent::RecomputeColumnWidths(int layout_mode) {
    flags_ &= ~kRecomputeColumns;
    if (layout_mode_ != kAutomaticLayout) return;
    // WidthSpec() holds the element's width without the padding that AddColumnsFromElement put on
    // its own copy, so the padding has to be added again here or a recompute would narrow the
    // columns.
    int extra = (flags_ & kColumnWidthsPadded) ? ColumnElementExtra() : 0;
    // ApplyCellWidths adds to this total whenever it raises a percentage, so it must restart
    // together with the columns' percentages.
    percent_total_ = 0;
    for (int i = 0; i < column_count_; ++i) {
        TableColumn& column = columns_[i];
        column.percent = column.fixed = column.minimum = column.preferred = column.maximum = 0;
        column.distributed = false;
        if (!column.element) continue;
        int spec = column.element->WidthSpec();
        if (IsPercentSpec(spec) && table_text_ != 2) spec = kAutoWidth;
        if (spec > 0) spec += extra;
        (void)ApplyCellWidths(layout_mode, i, 1, spec, 0, 0, 0, false);
    }
    // Spans in increasing order: single columns first, then each wider
    // span over what the narrower ones left.
    int span = 1;
    // Each walk applies the cells of one span and notes the smallest wider one for the next walk.
    // Spans of 1, 4 and 2 take three walks, for 1, 2 and 4; when no wider span is found, next
    // stays 0 and the loop ends.
    while (span > 0) {
        int next = 0;
        ForEachCell(entries_, [&](TableCellBox* cell) {
            // A colspan counts up to the last column in which a cell begins: colspan 5 at column 1
            // with cell_columns_ 3 is applied as a span of 2. The lower bound of 1 keeps the span
            // positive.
            int g = std::min(cell->Colspan(), std::max(cell_columns_ - cell->Column(), 1));
            if (g == span) {
                int minimum = 0;
                int preferred = 0;
                int maximum = 0;
                cell->GetReportedWidths(minimum, preferred, maximum);
                if (ApplyCellWidths(layout_mode, cell->Column(), g, cell->WidthSpec(), minimum, preferred, maximum, true))
                    flags_ |= kColumnsChanged;
            } else if (g > span && (next == 0 || g < next)) {
                next = g;
            }
        });
        span = next;
    }
}

// Merges one request, from a cell or a column element, into the columns first to first + span: the
// specified width first, then the preferred, minimum and maximum content widths. A request the
// columns already satisfy leaves them as they are, so the result depends on the order of the calls
// for spans. Returns whether a step had something to raise.
bool TableContent::ApplyCellWidths(int layout_mode, int first, int span, int width, int minimum, int preferred,
                                   int maximum, bool clip) {
    int end = std::min(first + span, column_count_);
    // The span is cut along with the end, so that the spacing and the even shares below count the
    // columns that remain: first 2, span 4 and cell_columns_ 4 leave a span of 2.
    if (clip && end > cell_columns_) {
        end = std::max(cell_columns_, first);
        span = end - first;
    }
    if (end <= first) return false;
    bool changed = false;
    int p_sum = 0;
    int slack = 0;
    int slack_count = 0;
    long long fixed_or_max = 0;
    long long max_sum = 0;
    long long min_sum = 0;
    long long pref_sum = 0;
    for (int i = first; i < end; ++i) {
        TableColumn& column = columns_[i];
        if (column.percent) {
            p_sum += column.percent;
            // A percentage column under a span must be able to hold its part of the span's
            // preferred width: 25 percent of 200 raises its maximum to at least 50.
            if (span > 1) column.maximum = std::max(column.maximum, preferred * column.percent / 100);
        } else {
            slack += column.maximum - column.preferred;
            ++slack_count;
        }
        // For a span, a column without a fixed width counts with its maximum; for a single column
        // the fixed width alone is compared, so a wide content maximum does not hide a specified
        // width.
        fixed_or_max += (span == 1 || column.fixed) ? column.fixed : column.maximum;
        max_sum += span > 1 ? std::max(column.maximum, column.fixed) : column.maximum;
        min_sum += column.minimum;
        pref_sum += column.preferred;
    }
    if (IsPercentSpec(width)) {
        int p = -width;
        // The largest percentage wins. A column at 20 that meets a cell asking for 30 goes to 30,
        // and percent_total_ grows by the difference of 10.
        if (p_sum < p) {
            if (span == 1) {
                percent_total_ += p - p_sum;
                columns_[first].percent = p;
            } else {
                // Columns that have a percentage keep it, and the others share what is missing.
                // Without slack the shares are even: 50 percent over one column of 20 and two
                // without a percentage gives those two 15 each.
                for (int i = first; i < end; ++i) {
                    TableColumn& column = columns_[i];
                    if (column.percent) continue;
                    column.percent += slack ? (p - p_sum) * (column.maximum - column.minimum) / slack
                                            : (slack_count ? (p - p_sum) / slack_count : 0);
                    percent_total_ += column.percent;
                }
            }
            changed = true;
        }
    } else if (width > 0) {
        int c = width;
        // A spanning cell also covers the spacing between its columns, so that part is not theirs
        // to fill: 210 pixels over three columns with a spacing of 5 leaves 200.
        if (span > 1) c -= spacing_x_ * (span - 1);
        if (span == 1) {
            if (fixed_or_max < c) {
                columns_[first].fixed = c;
                changed = true;
            }
        } else if (fixed_or_max < c) {
            // The columns grow in proportion and keep their kind, fixed or not. With 300 pixels
            // over one column fixed at 50 and one with a maximum of 100, the sum is 150, so they
            // become 100 and 200. When the sum is 0 there is no proportion to follow and the
            // maxima get even parts.
            for (int i = first; i < end; ++i) {
                TableColumn& column = columns_[i];
                if (fixed_or_max == 0) {
                    column.maximum += c / span;
                } else if (column.fixed) {
                    column.fixed = static_cast<int>(c * static_cast<long long>(column.fixed) / fixed_or_max);
                } else {
                    int grown = static_cast<int>(c * static_cast<long long>(column.maximum) / fixed_or_max);
                    max_sum += grown - column.maximum;
                    column.maximum = grown;
                }
            }
            changed = true;
        }
    }
    bool normal = layout_mode == 0;
    if (span > 1) {
        int spacing = spacing_x_ * (span - 1);
        // The content widths of a spanning cell include the inner spacing as well; a cell narrower
        // than that spacing asks nothing of its columns.
        minimum = std::max(minimum - spacing, 0);
        preferred = std::max(preferred - spacing, 0);
        maximum = std::max(maximum - spacing, 0);
    }
    // The preferred widths go before the minimums, because on the small screen DistributeSpanWidth
    // caps each minimum at the column's preferred width and would otherwise cap it at the old one.
    if (pref_sum < preferred) {
        if (span == 1)
            columns_[first].preferred = preferred;
        else
            DistributeSpanWidth(first, end, span, preferred, false, normal);
        changed = true;
    }
    // Under the normal rules a column's minimum is its preferred width, and the cell's own minimum
    // is not used. For a span, DistributeSpanWidth has already copied it.
    if (normal) {
        if (span == 1) columns_[first].minimum = columns_[first].preferred;
    } else if (min_sum < minimum) {
        if (span == 1)
            columns_[first].minimum = minimum;
        else
            DistributeSpanWidth(first, end, span, minimum, true, normal);
        changed = true;
    }
    // Recount after the spreading: the maxima may have grown with it.
    max_sum = 0;
    for (int i = first; i < end; ++i)
        max_sum += span > 1 ? std::max(columns_[i].maximum, columns_[i].fixed) : columns_[i].maximum;
    if (max_sum < maximum) {
        if (span == 1) {
            columns_[first].maximum = maximum;
        } else {
            long long grown_sum = 0;
            // The missing width is shared in proportion to the maxima, and the last column takes
            // the remainder so that the sum comes out exactly. A maximum of 300 over columns of 50
            // and 150 gives 75 and 225. If every maximum is 0, the last column takes it all.
            for (int i = first; i < end; ++i) {
                TableColumn& column = columns_[i];
                if (max_sum > 0) column.maximum += static_cast<int>((maximum - max_sum) * column.maximum / max_sum);
                if (i == end - 1) column.maximum = static_cast<int>(maximum - grown_sum);
                grown_sum += column.maximum;
            }
        }
        changed = true;
    }
    return changed;
}

// Raises the preferred or the minimum widths of a span's columns until they add up to target. The
// first walk measures what the columns lack to their limits and their room up to the maximum; the
// second hands out the difference by those measures. The callers have checked that the present sum
// is below target.
void TableContent::DistributeSpanWidth(int first, int end, int span, int target, bool minimums, bool normal) {
    auto width_of = [minimums](TableColumn& column) -> int& { return minimums ? column.minimum : column.preferred; };
    auto limit_of = [&](const TableColumn& column, bool second_walk) {
        if (column.percent && (second_walk || target > 0)) {
            long long percent = column.percent;
            // Percentages that add up to more than 100 are scaled back: with a total of 200, a
            // column of 50 percent counts as 25, so a target of 400 gives it a limit of 100.
            if (percent_total_ > 100) percent = percent * 100 / percent_total_;
            return static_cast<int>(target * percent / 100);
        }
        // A fixed width of 0 means the column has no limit.
        return column.fixed;
    };
    long long current = 0;
    long long below = 0;
    long long room = 0;
    for (int i = first; i < end; ++i) {
        TableColumn& column = columns_[i];
        int w = width_of(column);
        current += w;
        int limit = limit_of(column, false);
        if (limit > 0 && w < limit) below += limit - w;
        if (limit > 0)
            room += std::max(column.maximum - limit, 0);
        else
            room += std::max(column.maximum - w, 0);
    }
    long long d = target - current;
    long long given = 0;
    for (int i = first; i < end; ++i) {
        TableColumn& column = columns_[i];
        int& w = width_of(column);
        int limit = limit_of(column, true);
        bool under = limit > 0 && w < limit;
        long long m = under ? std::max(column.maximum - limit, 0) : std::max(column.maximum - w, 0);
        // Three cases. With no column below its limit, the growth follows the room: 30 over rooms
        // of 20 and 40 gives 10 and 20. If the growth is less than what the limits lack, it
        // follows the lack: 20 over lacks of 30 and 10 gives 15 and 5. Otherwise the columns are
        // filled to their limits first and the rest follows the room.
        long long share = 0;
        if (below == 0)
            share = room ? m * d / room : d / span;
        else if (d < below)
            share = under ? (limit - w) * d / below : 0;
        else
            share = (under ? limit - w : 0) + (room ? m * (d - below) / room : (d - below) / span);
        // The last column takes what is left, which makes up for the rounding of the divisions
        // above.
        if (i == end - 1) share = d - given;
        // A small-screen minimum stops at the column's preferred width. The cut comes before given
        // is counted, so the walk below can see what is still to be placed.
        if (minimums && !normal && w + share > column.preferred) share = std::max(column.preferred - w, 0);
        given += share;
        w = static_cast<int>(w + share);
        column.distributed = true;
        // The maximum follows, so that a column's width does not end up above it.
        if (w > column.maximum) column.maximum = w;
    }
    if (minimums && !normal && given < d) {
        // What the last column could not take goes back to the earlier
        // ones, last first, each up to its preferred width.
        for (int i = end - 2; i >= first && given < d; --i) {
            // The walk starts before the last column, which was already offered the whole
            // remainder.
            TableColumn& column = columns_[i];
            long long more = std::min<long long>(d - given, std::max(column.preferred - column.minimum, 0));
            column.minimum = static_cast<int>(column.minimum + more);
            given += more;
        }
    }
    if (normal)
        for (int i = first; i < end; ++i) columns_[i].minimum = columns_[i].preferred;
}

// Applies a width as the pass meets it. In the first row of a fixed-layout table it goes straight
// into the columns; in an automatic table it goes through ApplyCellWidths. Once EndRow has closed
// the first row of a fixed table, neither branch applies and the call changes nothing.
void TableContent::ApplyFixedWidth(LayoutContext* context, int first, int span, int width, bool from_cell) {
    (void)context;
    if (first < 0 || first >= column_count_) return;
    int end = std::min(first + span, column_count_);
    if (layout_mode_ == kFixedFirstRow) {
        if (width == kAutoWidth) width = 0;
        if (IsPercentSpec(width)) {
            if (columns_[first].percent) return;
            int before = 0;
            for (int i = 0; i < first; ++i) before += columns_[i].percent;
            // The percentages of the columns to the left limit this one: after 70 percent, a
            // request for 50 gets 30, which two columns share as 15 each.
            int left = std::min(100 - before, -width);
            for (int i = first; i < end; ++i) {
                TableColumn& column = columns_[i];
                // A cell does not override the width a column already has, for instance from a
                // column element.
                if (from_cell && (column.percent || column.fixed)) continue;
                column.percent = std::max(left / std::max(end - first, 1), 0);
            }
            return;
        }
        int w = width;
        int open = 0;
        for (int i = first; i < end; ++i) {
            if (from_cell && span > 1 && columns_[i].fixed) {
                // A spanning cell pays for the fixed columns first: 200 pixels over one fixed at
                // 80 and two open ones leaves 120, or 60 for each open one.
                w = std::max(w - columns_[i].fixed, 0);
                continue;
            }
            if (!columns_[i].fixed) ++open;
        }
        if (w <= 0 || open == 0) return;
        int each = w / open;
        int given = 0;
        int placed = 0;
        for (int i = first; i < end; ++i) {
            TableColumn& column = columns_[i];
            if (column.fixed) continue;
            // The last open column takes the rounding remainder, so 100 over three columns gives
            // 33, 33 and 34. All four widths are set to the same value because the content has no
            // say in fixed layout.
            int value = ++placed == open ? w - given : each;
            given += value;
            column.fixed = column.minimum = column.preferred = column.maximum = value;
        }
        return;
    }
    if (layout_mode_ != kAutomaticLayout) return;
    // Narrow spans must be applied before wide ones. A wider cell has already been seen, so
    // instead of applying this width out of order the table asks for a recompute and another pass.
    if (span < largest_span_) {
        flags_ |= kRecomputeColumns;
        RequestRelayout();
        return;
    }
    if (ApplyCellWidths(screen_mode_, first, span, width, 0, 0, 0, from_cell)) flags_ |= kColumnsChanged;
}

// Adds the columns up to the table's minimum, preferred and maximum widths, including spacing,
// padding and borders, then lets the specified width and the captions adjust them. kColumnsChanged
// is cleared because the sums now include the changes it announced.
void TableContent::ComputeTableWidths(const CascadedProps& props) {
    int s = spacing_x_;
    int paddings = collapsed_ ? 0 : props.padding_left + props.padding_right;
    // There is one more spacing than there are columns: three columns with a spacing of 2 take 8.
    // The maximum gets the extra one here, the other two sums after the loop.
    long long maximum = s + paddings;
    long long minimum = 0;
    long long preferred = 0;
    flags_ &= ~kColumnsChanged;
    if (column_count_ == 0) {
        minimum = preferred = 0;
        maximum = 0;
    } else {
        long long percents = 0;
        long long others = 0;
        for (int i = 0; i < column_count_; ++i) {
            const TableColumn& column = columns_[i];
            // With fit_columns_ the widest column sets the minimum instead of the sum: minima of
            // 40 and 70 with a spacing of 2 give 72 before the outer parts.
            if (fit_columns_)
                minimum = std::max<long long>(minimum, s + column.minimum);
            else
                minimum += s + column.minimum;
            preferred += s + column.preferred;
            long long x = column.fixed ? std::max(column.fixed, column.preferred) : column.maximum;
            maximum += s + x;
            if (column.percent)
                percents += column.percent;
            else
                others += x;
        }
        if (percents && props.width == CascadedProps::kAuto16) {
            if (others && percents > 99) {
                maximum = kWidthLimit;
            } else {
                // The other columns have to fit into what the percentages leave: 300 pixels beside
                // 40 percent need 300 * 100 / 60 = 500. From 100 percent on no width would do and
                // the division would fail, hence the limit above.
                if (others) maximum = std::max(maximum, others * 100 / (100 - percents));
                long long d = std::max<long long>(100, percents);
                for (int i = 0; i < column_count_; ++i) {
                    const TableColumn& column = columns_[i];
                    // A percentage column must also reach its own maximum: at 20 percent of 400 it
                    // gets 80, so a maximum of 100 raises the table to 500.
                    if (column.percent && maximum * column.percent / d < column.maximum)
                        maximum = std::max(maximum, d * column.maximum / column.percent);
                }
            }
        }
        minimum += s + paddings;
        preferred += s + paddings;
    }
    EdgeWidths outer = GetOuterBorderWidths(props);
    int borders = outer.left + outer.right;
    minimum += borders;
    preferred += borders;
    maximum += borders;
    // The captions: a table without columns is as wide as they want to be,
    // and no table is narrower than the least width of a caption.
    MeasureCaptions(caption_minimum_, caption_maximum_);
    if (column_count_ == 0) {
        maximum = std::max<long long>(maximum, caption_maximum_);
        preferred = std::max<long long>(preferred, caption_minimum_);
    }
    int w = props.width;
    if (w > 0) {
        if (props.box_sizing != kCssKeywordBorderBox) w += borders;
        // The specified width cannot push the table below its preferred width. With 300 preferred,
        // a width of 500 sets preferred and maximum to 500, while a width of 200 leaves 300
        // preferred and brings the maximum down to 300.
        if (preferred < w) {
            maximum = preferred = w;
            if (screen_mode_ == 0) minimum = w;
        } else {
            maximum = preferred;
        }
    }
    minimum = std::min<long long>(std::max<long long>(minimum, caption_minimum_), kWidthLimit);
    preferred = std::min<long long>(std::max<long long>(preferred, caption_minimum_), kWidthLimit);
    // On the small screen a new computation can raise the stored minimum and preferred widths but
    // not lower them.
    if (screen_mode_ != 0) {
        minimum_width_ = std::max(minimum_width_, static_cast<int>(minimum));
        preferred_width_ = std::max(preferred_width_, static_cast<int>(preferred));
    } else {
        minimum_width_ = static_cast<int>(minimum);
        preferred_width_ = static_cast<int>(preferred);
    }
    maximum_width_ = static_cast<int>(std::min<long long>(std::max(maximum, minimum), 0x7fffffff));
}

TableContent::FloatBand TableContent::RoomBesideFloats(CascadeEntry* level, LayoutContext* context, int room,
                                                      int needed) const {
    // Like any box that starts a formatting context of its own, the table
    // stands beside the floats of its container where a band as wide as
    // its preferred width is free at its top (the device origin stands
    // there while the table is sized), else the band is found below them.
    FloatArea* area = level->float_area;
    LayoutBox* owner = Owner();
    // Without floats to avoid, the whole room is free at the top.
    if (!area || !owner) return {0, room};
    int next_top = 0;
    FloatBand band{0, room};
    int x = 0;
    int height = owner->IsFloat() ? kWidthLimit : 0;
    (void)area->FindSpace(context, next_top, band.y, x, band.width, 0, needed, height);
    return band;
}

int TableContent::ShrinkBand(CascadeEntry* level, LayoutContext* context, int room, int preferred) const {
    FloatBand band = RoomBesideFloats(level, context, room, preferred);
    // A band at the top, with y 0, needs no second try.
    if (screen_mode_ == 0 || band.y <= 0 || !level->container) return band.width;
    // The small screen narrows a container below the pixel width its page
    // gave it: where that width would leave the table room at the top, the
    // table stays at the top beside the floats, as narrow as it can be.
    LayoutBox* holder = level->container->Owner();
    const CascadedProps* container = holder ? holder->GetLayoutProperties() : nullptr;
    int given = container ? container->width : 0;
    // An auto or percentage width gives no pixel width to try.
    if (given <= 0) return band.width;
    // If the table would go below the floats even in the container's full width, the first band
    // stands. Otherwise the real room is searched again, this time for the minimum width.
    if (RoomBesideFloats(level, context, given, preferred).y != 0) return band.width;
    return RoomBesideFloats(level, context, room, minimum_width_).width;
}

// Finds the width the table takes in this pass: a first width from the specified one or from the
// room, then the clamp, the borders and finally the limit set by the content and the floats.
// Returns whether it differs from the width of the last call.
bool TableContent::ComputeUsedWidth(CascadeEntry* level, LayoutContext* context) {
    const CascadedProps& props = level->properties;
    bool small_screen = screen_mode_ != 0;
    int sizing = context ? context->table_sizing : 0;
    int w = props.width;
    if ((small_screen && sizing == 1) || w == 0) w = CascadedProps::kAuto16;
    bool automatic = w == CascadedProps::kAuto16;
    EdgeWidths outer = GetOuterBorderWidths(props);
    int borders = outer.left + outer.right;
    int q = preferred_width_;
    ContainerContent* container = level->container;
    LineLayoutState* state = container ? container->GetState() : nullptr;
    // The line being filled knows the room better than the container does; without either the room
    // is 0.
    int room = state ? state->available_width : (container ? container->GetInnerWidth(props) : 0);
    int used = 0;
    if (automatic) {
        if (auto* holder = dynamic_cast<ContentHolderBox*>(Owner())) room = holder->GetAvailableWidth(props, room);
        used = room - props.margin_left - props.margin_right;
        // The borders come off here because they are added back after the clamp.
        if (!small_screen || sizing == 1) used -= borders;
    } else if (IsPercentSpec(w)) {
        used = static_cast<int>(static_cast<long long>(room) * -w / 100);
        // On the small screen a percentage below 100 does not squeeze the table under its
        // preferred width while there is room: half of 400 is 200, but with 250 preferred the
        // table takes 250.
        if (small_screen && -w < 100 && used < q) used = std::min(q, room);
    } else if (small_screen) {
        // Narrow fit shrinks the page's pixel sizes: the table's own width
        // and the width its columns want with it.
        LayoutDocument* document = context ? context->document : nullptr;
        w = std::max(ScaleForNarrowFit(document, screen_mode_, w), 1);
        q = ScaleForNarrowFit(document, screen_mode_, q);
        used = std::max(w, q);
    } else {
        used = w;
    }
    used = std::max(ClampWidth(used, props), 0);
    if (props.width == CascadedProps::kAuto16 || props.box_sizing != kCssKeywordBorderBox) used += borders;
    // A table that must keep its minimum skips the limit below, even when it then sticks out of
    // its container.
    if (used < minimum_width_ && (table_text_ == 2 || (flags_ & kKeepMinimum))) {
        used = minimum_width_;
    } else if (!(small_screen && sizing == 1) && (automatic || small_screen)) {
        LayoutBox* owner = Owner();
        int limit = maximum_width_;
        if (owner && owner->IsBlockBox() && !owner->IsOutOfFlow()) {
            int band = ShrinkBand(level, context, automatic ? room : props.available_width, q);
            int m = band - props.margin_left - props.margin_right;
            // The limit follows the free band but does not go below the minimum. For an automatic
            // table with minimum 100 and maximum 500, a band of 350 after margins gives 350, one
            // of 80 gives 100 and one of 700 gives 500.
            if (m < minimum_width_)
                limit = minimum_width_;
            else
                limit = automatic && m > maximum_width_ ? maximum_width_ : m;
        }
        used = std::min(used, limit);
    }
    used = std::clamp(used, 0, static_cast<int>(kWidthLimit));
    bool changed = used != used_width_;
    used_width_ = used;
    return changed;
}

}  // namespace velka
