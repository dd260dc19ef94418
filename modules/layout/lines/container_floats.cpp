// Placing a float in a container: its top beside the open line or below
// the last entry, its side and room from the float area, and the open line
// narrowed beside it.

#include <algorithm>

#include "layout/boxes/float_box.h"
#include "layout/content/container_content.h"
#include "layout/floats/float_area.h"
#include "layout/lines/line.h"
#include "layout/lines/line_layout_state.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

int ContainerContent::BeginFloat(LayoutContext* context, FloatBox* box, int clear) {
    int status = CommitLine(context, false);
    if (!state_) return kLayoutFailed;
    LineLayoutState& state = *state_;
    state.float_width = 0;
    state.last_break_flags = 0;
    state.float_left_offset = static_cast<std::int16_t>(state.float_left_offset + state.widest_float);
    state.widest_float = 0;
    if (clear != kCssKeywordNone) state.float_left_room = state.float_right_room = 0;
    if (status != kLayoutDone) return status;
    Line* line = GetOpenLine();
    if (!line && state.restart_element) {
        // Lines have begun: the float opens the next one, which starts at
        // the float, so that the line's walk reaches it (the element the
        // last line began at lies before a block or a line break).
        status = OpenLine(context, box->GetElement(), 0);
        if (status != kLayoutDone) return status;
        line = GetOpenLine();
    }
    if (line) {
        box->SetY(line->top);
    } else {
        if (state.current_entry) {
            status = FinishLine(context, 1);
            if (status != kLayoutDone) return status;
        }
        box->SetY(state.current_y + state.pending_positive_margin - state.pending_negative_margin);
    }
    CascadedProps* props = Owner()->GetLayoutProperties();
    box->SetX(props ? props->padding_left + props->border.left.width : 0);
    return kLayoutDone;
}

void ContainerContent::PlaceFloat(LayoutContext* context, CascadeEntry* level, FloatBox* box, bool left) {
    if (!state_ || !level) return;
    LineLayoutState& state = *state_;
    const CascadedProps& props = level->properties;
    int width = box->GetWidth() + props.margin_left + props.margin_right;
    box->SetHorizontalMargins(props.margin_left, props.margin_right);
    int top = 0;
    Line* line = GetOpenLine();
    if (!line) {
        std::uint32_t breaks = context && context->pass_mode == kPassPaged ? BlockBox::kBreakBefore | BlockBox::kBreakAfter : 0;
        box->SetFlags((box->Flags() & ~(BlockBox::kBreakBefore | BlockBox::kBreakAfter)) | breaks);
        AppendEntry(box->Face());
    } else if (line->available_width - line->used_width < width) {
        top = line->height;
    }
    // A right float stands at the right edge of its room; one wider than
    // the room sticks out on the left, as a left float does on the right.
    // The band searched covers the part that sticks out, so that it stays
    // clear of the floats beside the room there too.
    int free = std::max<int>(state.available_width, width);
    int x = left ? 0 : state.available_width - free;
    if (FloatArea* area = level->float_area) {
        top = std::max(top, area->GetLastFloatTop(context));
        if (props.clear != kCssKeywordNone) top = std::max(top, area->GetClearance(context, props.clear));
        int next_top = 0;
        area->FindSpace(context, next_top, top, x, free, 0, width, box->GetHeight());
    }
    if (!left) x += free - width;
    x += props.margin_left;
    MoveDeviceOrigin(context, x, top + props.margin_top);
    box->SetX(box->X() + x);
    box->SetY(box->Y() + top + props.margin_top);
    if (line && width >= 1) {
        bool beside = box->Y() < line->top + line->height || (line->height == 0 && box->Y() == line->top);
        if (beside) {
            int least = line->used_width - line->TrailingSpace();
            line->available_width = static_cast<std::int16_t>(std::max(line->available_width - width, least));
            if (left) line->start_x = static_cast<std::int16_t>(line->start_x + width);
        }
    }
    if (line) {
        state.float_band_top = std::min(state.float_band_top, box->Y());
        state.ink_left = std::min(state.ink_left, box->X());
        state.ink_right = std::max(state.ink_right, box->X() + box->GetWidth());
    }
    state.next_float_boundary = std::min(state.next_float_boundary, box->Y() - props.margin_top);
    if (FloatArea* area = level->float_area) {
        if (left)
            area->AddLeftFloat(box);
        else
            area->AddRightFloat(box);
    }
}

}  // namespace velka
