/*
 * A column element is laid out in two steps that share table_. Layout takes the background, border
 * and width from the cascade and remembers the enclosing table; FinishLayout then asks that table
 * for columns. The table answers through CoverColumns, which records the range and passes it on to
 * the group around a COL. A full layout clears the range first, because covering merges with what
 * is already there.
 */
#include "layout/tables/table_column_box.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/element/attribute_entry.h"
#include "layout/paint/flow_background.h"
#include "layout/tables/table_column.h"
#include "layout/tables/table_content.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"

namespace velka {

namespace {

// A COLGROUP whose COL children make its columns makes none itself.
bool HasColumnChildren(const MarkupElement* element) {
    for (const MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (child->GetLayoutBox() && child->GetLayoutBox()->IsTableColumn()) return true;
    return false;
}

}  // namespace

TableColumnBox* TableColumnBox::Group() const {
    MarkupElement* parent = GetElement()->ParentElement();
    LayoutBox* box = parent ? parent->GetLayoutBox() : nullptr;
    return box && box->IsTableColumn() ? static_cast<TableColumnBox*>(box) : nullptr;
}

void TableColumnBox::CoverColumns(int first, int end) {
    // An empty range has first equal to end, and its 0 must not win the minimum: covering 3 to 4
    // and then 4 to 6 gives 3 to 6.
    first_column_ = first_column_ < end_column_ ? std::min(first_column_, first) : first;
    end_column_ = std::max(end_column_, end);
    if (TableColumnBox* group = Group()) group->CoverColumns(first, end);
}

int TableColumnBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    if (resume && resume != GetElement()) return level->LayoutChildren(context, resume, resume_offset);
    if (!GetElementReference().Begin<LayoutRecord>(level)) return kLayoutFailed;
    if (LayoutBox::Layout(level, context, resume, resume_offset) == kLayoutFailed) return kLayoutFailed;
    (void)TakePendingChange(GetElement());
    const CascadedProps& props = level->properties;
    background_ = props.background;
    edges_ = ResolvedBorder(props);
    table_ = level->FindEnclosingTable();
    first_column_ = end_column_ = 0;
    width_spec_ = props.width == CascadedProps::kAuto16 ? kAutoWidth : props.width;
    // In a table whose TableText() is not 2 a percentage becomes auto, as it does in
    // RecomputeColumnWidths.
    if (width_spec_ < 0 && width_spec_ != kAutoWidth && table_ && table_->TableText() != 2) width_spec_ = kAutoWidth;
    return level->LayoutChildren(context, nullptr, 0);
}

int TableColumnBox::FinishLayout(LayoutContext* context) {
    int answer = 1;
    MarkupElement* element = GetElement();
    // A group with COL children gets its range from theirs; making columns here as well would
    // count them twice.
    if (table_ && table_->IsPassRunning() && !HasColumnChildren(element)) {
        int span = 1;
        if (element->IsHtml()) {
            std::intptr_t value = element->GetAttr(kAttrSpan, kValueNumber, 1, element->NamespaceIndex());
            // A span of 0 or less becomes 1, and clamping before the cast keeps a huge value from
            // wrapping.
            span = static_cast<int>(std::clamp<std::intptr_t>(value, 1, TableContent::kMaxColumns));
        }
        if (!table_->AddColumnsFromElement(context, span, width_spec_, this)) answer = 0;
    }
    table_ = nullptr;
    ReleaseLayoutState();
    return answer;
}

}  // namespace velka
