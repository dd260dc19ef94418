#include "layout/boxes/inline_box.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/boxes/inline_holder_box.h"
#include "layout/boxes/layout_records.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"

#include "layout/factory/box_factory.h"
#include "layout/factory/generated_content.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The running inline position the container's pieces have reached, false
// without a container building lines.
bool PenPosition(CascadeEntry* level, std::int32_t& position) {
    ContainerContent* container = level ? level->container : nullptr;
    LineLayoutState* state = container ? container->GetState() : nullptr;
    if (!state) return false;
    position = state->pen_origin + state->PendingLineWidth();
    return true;
}

// The left (right) margin, border and padding of an inline element take
// room on the line before (after) its content: the edge goes onto the
// container's line with the piece next to it.
void AddEdge(CascadeEntry* level, bool left) {
    ContainerContent* container = level ? level->container : nullptr;
    if (!container || !container->GetState()) return;
    const CascadedProps& props = level->properties;
    int edge = left ? props.margin_left + std::max<int>(props.border.left.width, 0) + props.padding_left
                    : props.margin_right + std::max<int>(props.border.right.width, 0) + props.padding_right;
    // With the line-building state checked above the edge always lands.
    if (edge > 0) (void)container->AddInlineEdge(level->element, edge, edge, 0);
}

// The shift of a text's baseline inside an element of the properties:
// the vertical-align offset with the element's own ascent and descent
// (middle puts the middle of the text, not its bottom, a third of the
// parent's ascent over the baseline).
int TextBaselineShift(const CascadedProps& props) {
    if (props.vertical_align == kCssKeywordMiddle)
        return (props.font_ascent - props.font_descent) / 2 - props.parent_ascent / 3;
    return GetVerticalAlignOffset(props, props.font_ascent, props.font_descent);
}

}  // namespace

int InlineBaselineShift(const CascadeEntry* level) {
    int shift = 0;
    for (const CascadeEntry* at = level; at && at->element; at = at->Shallower()) {
        LayoutBox* box = at->element->GetLayoutBox();
        if (!box || !box->IsInlineBox()) break;
        if (!at->skipped) shift += TextBaselineShift(at->properties);
    }
    return shift;
}

int InlineBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    MarkupElement* element = GetElement();
    TakePendingChange(element);
    if (!GetElementReference().Begin<LayoutRecord>(level)) return kLayoutFailed;
    if (!resume || resume == element) {
        std::int32_t start = 0;
        line_start_ = PenPosition(level, start) ? start : 0;
        line_end_ = kNoLineStart;
        AddEdge(level, true);
        resume_offset = 0;
        bool done = false;
        if (!MakeBeforeContent(element, level, context, resume, done)) return kLayoutFailed;
        if (done) return kLayoutDone;
    }
    BoxContent* content = GetContent();
    return content ? content->Layout(level, context, resume, resume_offset)
                   : level->LayoutChildren(context, resume, resume_offset);
}

int InlineBox::FinishLayout(LayoutContext* context) {
    (void)context;
    CascadeEntry* level = GetLayoutLevel();
    AddEdge(level, false);
    std::int32_t end = 0;
    if (PenPosition(level, end)) line_end_ = end;
    ReleaseLayoutState();
    return 1;
}

int InsertedInlineBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    MarkupElement* element = GetElement();
    LayoutBox* block = ReplaceBoxWithBlock(element, level, context);
    if (!block) return kLayoutFailed;
    return block->Layout(level, context, resume, resume_offset);
}

}  // namespace velka
