/*
 * Supplies the base box's answers that depend on the running layout, and helpers that layout
 * passes share. The border getters read through GetLayoutProperties, so they give real widths only
 * while the element holds a layout record with a level. The free functions consume change marks,
 * look ahead among sibling elements for boxes and floats, and turn relative positioning into
 * distances.
 */
#include "layout/boxes/layout_box.h"

#include "doctree/element/markup_element.h"
#include "layout/content/box_content.h"
#include "layout/lines/line_layout_state.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/stack/element_layout_queries.h"

namespace velka {

namespace {

// The pending marks of an element's flags word: three reflow bits read as
// the change code, then two further ones.
constexpr int kPendingShift = 8;
constexpr std::uint32_t kPendingCodeMask = 0x7;
constexpr std::uint32_t kAllPendingBits = 0x1F00;

}  // namespace

CascadedProps* LayoutBox::GetLayoutProperties() {
    LayoutRecord* record = element_.Record();
    return record && record->level ? &record->level->properties : nullptr;
}

void LayoutBox::MarkContentDirty(DocumentTree* tree) {
    GetElement()->MarkDirty(tree, false, false);
    if (BoxContent* content = GetContent()) content->ResetWidths();
}

int LayoutBox::GetBorderLeft() {
    CascadedProps* props = GetLayoutProperties();
    return props ? props->border.left.width : 0;
}

int LayoutBox::GetBorderRight() {
    CascadedProps* props = GetLayoutProperties();
    return props ? props->border.right.width : -1;
}

int LayoutBox::GetBorderTop() {
    CascadedProps* props = GetLayoutProperties();
    return props ? props->border.top.width : 0;
}

int LayoutBox::GetBorderBottom() {
    CascadedProps* props = GetLayoutProperties();
    return props ? props->border.bottom.width : -1;
}

int TakePendingChange(MarkupElement* element) {
    // The flags are read before clearing, so the answer survives while a second call gives 0 until
    // new marks are set. For example, 0x0B00 is cleared to 0 and answers 3: the shift gives 0x0B
    // and the mask drops its bit 3.
    std::uint32_t flags = element->Flags();
    element->SetFlags(flags & ~kAllPendingBits);
    return static_cast<int>((flags >> kPendingShift) & kPendingCodeMask);
}

bool MustWalkContent(CascadeEntry* level, const LayoutContext* context, MarkupElement* element) {
    // Both arguments of the ancestor test need a context; without one, only the link test decides,
    // and it needs a non-null level.
    bool stop_inside = context && context->stop_element && IsLayoutAncestor(element, context->stop_element);
    return (context && context->window_flag) || stop_inside || level->IsInsideLinkedElement();
}

MarkupElement* NextSiblingWithBox(const MarkupElement* element) {
    for (MarkupElement* next = element->NextSiblingElement(); next; next = next->NextSiblingElement()) {
        LayoutBox* box = next->GetLayoutBox();
        if (box && !box->IsEmptyText()) return next;
    }
    return nullptr;
}

bool FloatFollows(const MarkupElement* element) {
    MarkupElement* next = NextSiblingWithBox(element);
    return next && next->GetLayoutBox()->IsFloat();
}

void GetRelativeOffset(const CascadedProps& props, int& x, int& y) {
    // Left wins over right: left 10 with right 4 gives 10, while an auto left with right 4 gives
    // -4.
    if (props.left != CascadedProps::kAuto16)
        x = props.left;
    else if (props.right != CascadedProps::kAuto16)
        x = -props.right;
    if (props.top != CascadedProps::kAuto32)
        y = props.top;
    else if (props.bottom != CascadedProps::kAuto32)
        y = -props.bottom;
}

void AddRelativeOffset(const CascadedProps& props, LineLayoutState& state, int& x, int& y) {
    // These must start at 0, because GetRelativeOffset leaves a value alone when both its
    // properties are auto.
    int dx = 0;
    int dy = 0;
    GetRelativeOffset(props, dx, dy);
    state.inline_offset_x = static_cast<std::int16_t>(state.inline_offset_x + dx);
    state.inline_offset_y = static_cast<std::int16_t>(state.inline_offset_y + dy);
    // The caller gets the accumulated offset as stored, not this box's share: 5 already in the
    // state plus a left of 3 answers 8.
    x = state.inline_offset_x;
    y = state.inline_offset_y;
}

}  // namespace velka
