// Forced line breaks: a BR element ends the line it stands on and leaves a
// marker entry at the y where the next line starts.

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/content/container_content.h"
#include "layout/floats/float_area.h"
#include "layout/lines/line.h"
#include "layout/lines/line_break_marker.h"
#include "layout/lines/line_layout_state.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/layout_box_face.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// In paged layout the page-break properties of the BR choose where a page
// may break; elsewhere a page never breaks at it.
int MarkerKind(const LayoutContext* context, int before, int after) {
    if (!context || context->pass_mode != kPassPaged) return LineBreakMarker::kNoBreak;
    bool avoid_before = before == kCssKeywordAvoid;
    bool avoid_after = after == kCssKeywordAvoid;
    if (avoid_before && avoid_after) return LineBreakMarker::kNoBreak;
    if (avoid_before) return LineBreakMarker::kBreakAfterOnly;
    if (avoid_after) return LineBreakMarker::kBreakBeforeOnly;
    return LineBreakMarker::kBreakEither;
}

// The small-screen modes 1 and 2 give a BR on an empty line no height.
bool EmptyLinesTakeHeight(const LayoutContext* context) {
    int mode = context && context->document ? context->document->GetLayoutMode() : 0;
    return mode != 1 && mode != 2;
}

}  // namespace

int ContainerContent::BreakLine(LayoutContext* context, CascadeEntry* level, int clear, int break_before,
                                int break_after, int line_height) {
    if (!state_ || !level) return kLayoutFailed;
    int status = CommitLine(context, true);
    if (status != kLayoutDone) return status;
    status = FinishLine(context, 2);
    if (status == kLayoutRestart && state_) state_->restart_element = level->element;
    if (context && context->pass_mode == kPassPaged) (void)ApplyPageMarkers(context);
    if (status != kLayoutDone) return status;
    LineLayoutState& state = *state_;
    state.collapsed_bottom_positive = 0;
    state.collapsed_bottom_negative = 0;
    state.accumulated_width = 0;

    int y = state.current_y + state.pending_positive_margin - state.pending_negative_margin;
    VerticalLayoutElement* current = state.current_entry;
    bool after_text = current && current->IsLine() && current->GetHeight() > 0;
    if (!after_text && EmptyLinesTakeHeight(context)) y += line_height;
    if (clear != kCssKeywordNone) {
        if (level->float_area) y = std::max(y, level->float_area->GetClearance(context, clear));
        if (clear != kCssKeywordRight) {
            state.widest_float = 0;
            state.float_left_offset = 0;
        }
    }
    if (context && context->PageMode() == kPageModeFirstPass) {
        int page_top_before = state.current_y;
        if (!InsertPageBreak(context, break_before)) return kLayoutFailed;
        // After a page break the next line starts at the new page's top.
        if (state.current_y != page_top_before) y = std::max(y, state.current_y);
    }
    state.pending_page_break_after = static_cast<std::int16_t>(break_after);

    auto* marker = new (std::nothrow) LineBreakMarker(level->element, y, MarkerKind(context, break_before, break_after));
    if (!marker) return kLayoutFailed;
    AppendEntry(marker);
    UpdateHeightFromLastEntry(context, 0, 0, 0, nullptr);
    return kLayoutDone;
}

}  // namespace velka
