#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "layout/boxes/leaf_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The CLEAR attribute of a BR (1 left, 2 right, 3 all) wins over the
// computed clear value.
int ClearValue(const MarkupElement* element, const CascadedProps& props) {
    switch (element->GetAttr(kAttrClear, kValueNumber, 0, element->NamespaceIndex())) {
        case 1: return kCssKeywordLeft;
        case 2: return kCssKeywordRight;
        case 3: return kCssKeywordBoth;
        default: return props.clear;
    }
}

}  // namespace

int LineBreakBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    int status = LeafBox::Layout(level, context, resume, resume_offset);
    if (status == kLayoutFailed) return status;
    MarkupElement* element = GetElement();
    TakePendingChange(element);
    ContainerContent* container = level->container;
    // A BR outside any flow of lines has nothing to end.
    if (!container) return kLayoutDone;
    const CascadedProps& props = level->properties;
    if (!container->GetPenX(level, context, position_)) return kLayoutFailed;
    status = container->BreakLine(context, level, ClearValue(element, props), props.page_break_before,
                                  props.page_break_after, ResolveLineHeight(props));
    if (status != kLayoutDone) return status;
    return level->LayoutChildren(context, nullptr, 0);
}

int LineBreakBox::Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) {
    (void)walker, (void)level, (void)offset;
    // The BR stands at the end of the line it ends, which is where the
    // next line begins: only a line that began before it ends here.
    return line && position_ != kNoLineStart && position_ <= line->inline_start ? 1 : 0;
}

}  // namespace velka
