// Content widths and the shrink-to-fit container: every container measures
// how wide its content wants to be (its widest line, its block children's
// wants), and a container whose width shrinks to its content lays out
// once at the width it is offered, takes its content's width and has the
// page laid out again at that width.

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/boxes/block_box.h"
#include "layout/boxes/float_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "layout/lines/vertical_layout_element.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"

namespace velka {

namespace {

int Edges(const CascadedProps& props) {
    return props.border.left.width + props.border.right.width + props.padding_left + props.padding_right;
}

// How wide a block child's border box wants to be: its content's want
// with its borders and paddings when its width is automatic (a table's
// width without line breaks), else its width.
int ChildWant(BlockBox* child) {
    BoxContent* content = child->GetContent();
    ContainerContent* container = content ? content->GetContainer() : nullptr;
    int width = static_cast<int>(child->GetWidth());
    if (child->HasFixedWidth() || !content) return width;
    if (container) return std::min(width, container->GetPreferredWidth());
    int minimum = 0;
    int maximum = 0;
    if (content->GetTable() && content->GetMinMaxWidths(minimum, maximum)) width = std::max(minimum, maximum);
    return width;
}

}  // namespace

void ContainerContent::MeasurePreferredWidth(const CascadedProps& props) {
    int left_edge = props.border.left.width + props.padding_left;
    int want = static_cast<int>(width_word2_ & kMaximumMask);
    for (ListLink* link = entries_.First(); link; link = link->Next()) {
        LayoutBox* box = static_cast<VerticalLayoutElement*>(link)->GetBlockBox();
        if (!box || !box->IsBlockBox() || box->IsOutOfFlow()) continue;
        auto* child = static_cast<BlockBox*>(box);
        int child_want = ChildWant(child);
        // A right float stands at the far edge: it wants only its own
        // margin box. Any other child wants room from the left edge to its
        // right margin's end, an auto left margin counting 0 (its share of
        // the free width shrinks with the container).
        bool right_float = box->IsFloat() && static_cast<FloatBox*>(box)->IsRightFloat();
        int before = right_float ? child->MarginLeft() : child->X() - left_edge - child->AutoMarginShare();
        want = std::max(want, before + child_want + child->MarginRight());
    }
    int preferred = std::clamp(want + Edges(props), 0, static_cast<int>(kMinimumMask));
    width_word1_ = (width_word1_ & ~(kMinimumMask << kPreferredShift)) |
                   (static_cast<std::uint32_t>(preferred) << kPreferredShift);
}

void ContainerContent::MeasureContentWidths(const CascadedProps& props) {
    int minimum = static_cast<int>(width_word1_ & kMinimumMask);
    int maximum = unbroken_width_;
    for (ListLink* link = entries_.First(); link; link = link->Next()) {
        LayoutBox* box = static_cast<VerticalLayoutElement*>(link)->GetBlockBox();
        if (!box || !box->IsBlockBox() || box->IsOutOfFlow()) continue;
        auto* child = static_cast<BlockBox*>(box);
        int child_minimum = 0;
        int child_maximum = 0;
        BoxContent* content = child->GetContent();
        if (child->HasFixedWidth() || !content || !content->GetMinMaxWidths(child_minimum, child_maximum))
            child_minimum = child_maximum = static_cast<int>(child->GetWidth());
        minimum = std::max(minimum, child_minimum);
        maximum = std::max(maximum, child_maximum);
    }
    int edges = Edges(props);
    minimum = std::clamp(minimum + edges, 0, static_cast<int>(kMinimumMask));
    width_word1_ = (width_word1_ & ~kMinimumMask) | static_cast<std::uint32_t>(minimum);
    unbroken_width_ = std::clamp(maximum + edges, minimum, 0x7fffffff);
}

int ShrinkToFitContainer::TakeOfferedWidth(int offered) {
    if (static_cast<int>(shrink_state_ & kWidthMask) != offered) {
        // A new width offered: the content is measured at it again.
        shrink_state_ = static_cast<std::uint32_t>(offered) & kWidthMask;
        shrunk_width_ = offered;
    }
    // Narrower than offered, or as wide as the content's least width.
    return shrunk_width_;
}

void ShrinkToFitContainer::FitToContent(const CascadedProps& props, LayoutContext* context) {
    if (props.width != CascadedProps::kAuto16) return;
    int edges = Edges(props);
    int wanted = ClampWidth(GetPreferredWidth() - edges, props) + edges;
    if (shrink_state_ & kSecondPassDone) {
        // A table inside learns its column widths over later passes and may
        // then want more than the content measured at first: the container
        // grows towards the offered width, never shrinks again (content
        // measured at a narrower width could want less each time).
        int offered = static_cast<int>(shrink_state_ & kWidthMask);
        // Lines that grew after they were measured at the offered width (an
        // inline table learning its columns) wrap at the shrunk width; where
        // they would stand unbroken within the offered width, they want the
        // width they have unbroken.
        const LineLayoutState* state = GetState();
        int unbroken = state ? ClampWidth(state->widest_paragraph, props) + edges : 0;
        if (unbroken <= offered) wanted = std::max(wanted, unbroken);
        if (wanted <= shrunk_width_ || shrunk_width_ >= offered) return;
        shrunk_width_ = std::min(wanted, offered);
    } else {
        // The content's widest unbreakable piece (a word, an image) sets a
        // least width, even beyond the width offered, but never beyond what
        // the content wants.
        int minimum = 0;
        int maximum = 0;
        (void)GetMinMaxWidths(minimum, maximum);
        int least = std::min(ClampWidth(minimum - edges, props) + edges, wanted);
        if (wanted >= GetWidth() && least <= GetWidth()) return;
        // Once per offered width: the page is laid out again at the width
        // the content wants.
        shrink_state_ |= kSecondPassDone;
        shrunk_width_ = std::max({std::min(wanted, GetWidth()), least, 0});
    }
    if (MarkupElement* element = OwnerElement()) element->MarkDirty(context ? context->tree : nullptr, false, false);
}

}  // namespace velka
