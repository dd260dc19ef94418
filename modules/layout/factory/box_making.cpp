/*
 * Turns the class values chosen for an element into heap objects. A content is made first, with a
 * null owner, and is then handed to MakeBox, which builds the box around it and makes that box its
 * owner. CanMake lets a caller ask about a class before anything is allocated. Nothing here throws
 * when memory runs out: failure comes back as null, and a content whose box could not be made
 * still belongs to the caller.
 */
#include "layout/factory/box_making.h"

#include <new>

#include "layout/boxes/absolute_box.h"
#include "layout/boxes/compact_box.h"
#include "layout/boxes/float_box.h"
#include "layout/boxes/inline_box.h"
#include "layout/boxes/inline_holder_box.h"
#include "layout/boxes/leaf_box.h"
#include "layout/boxes/list_item_box.h"
#include "layout/boxes/relative_block_box.h"
#include "layout/boxes/text_box.h"
#include "layout/content/button_container.h"
#include "layout/content/form_control_maker.h"
#include "layout/content/image_content.h"
#include "layout/content/inline_content.h"
#include "layout/content/marquee_content.h"
#include "layout/content/replaced_content.h"
#include "layout/content/scrollable_container.h"
#include "layout/content/viewport_container.h"
#include "layout/tables/collapsed_table_content.h"
#include "layout/tables/table_caption_box.h"
#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_column_box.h"
#include "layout/tables/table_content.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"

namespace velka {

namespace {

// Makes a box that holds a content. The two are linked both ways: the constructor gets the
// content, and the content gets its owner only once the box exists. If the allocation fails the
// content is not touched, so the caller can still delete it or try again. A null content is
// allowed and gives a box without one.
template <typename Box>
LayoutBox* Holder(MarkupElement* element, BoxContent* content) {
    Box* box = new (std::nothrow) Box(element, content);
    if (box && content) content->SetOwner(box);
    return box;
}

// A replaced content or a table sits on its line as one item.
bool Replaced(BoxContent* content) { return content && (content->IsReplacedKind() || content->GetTable()); }

// Makes a box that takes no content. MakeBox passes only the element here, so a content given
// along with one of these classes is neither linked nor freed and stays with the caller.
template <typename Box>
LayoutBox* Leaf(MarkupElement* element) {
    return new (std::nothrow) Box(element);
}

}  // namespace

// Refuses kNone alone, so a new enumerator counts as makeable as soon as it exists, while MakeBox
// answers null for it until it gets a case there. A true answer therefore does not replace the
// null check on the box.
bool CanMake(BoxClass box) {
    switch (box) {
    case BoxClass::kNone:
        return false;
    default:
        return true;
    }
}

// The cases listed here mirror those of MakeContent and have to change together with them: a class
// added only there would be refused here, and one added only here would be promised and then come
// back as null.
bool CanMake(ContentClass content) {
    switch (content) {
    case ContentClass::kInline:
    case ContentClass::kContainer:
    case ContentClass::kBlockContainer:
    case ContentClass::kShrinkContainer:
    case ContentClass::kMarquee:
    case ContentClass::kButtonContainer:
    case ContentClass::kScrollable:
    case ContentClass::kViewport:
    case ContentClass::kImage:
    case ContentClass::kReplaced:
    case ContentClass::kTable:
    case ContentClass::kCollapsingTable:
        return true;
    default:
        // Form control contents come from a separate maker, so their answer depends on whether one
        // is available at the time of the call.
        return IsFormControlContent(content) && GetFormControlContentMaker();
    }
}

// Each content starts with a null owner because its box does not exist yet; MakeBox fills the
// owner in. Until then the caller must delete the content if it gives up.
BoxContent* MakeContent(ContentClass content) {
    switch (content) {
    case ContentClass::kInline:
        return new (std::nothrow) InlineContent(nullptr);
    case ContentClass::kContainer:
        return new (std::nothrow) ContainerContent(nullptr);
    case ContentClass::kBlockContainer:
        return new (std::nothrow) BlockContainer(nullptr);
    case ContentClass::kShrinkContainer:
        return new (std::nothrow) ShrinkToFitContainer(nullptr);
    case ContentClass::kMarquee:
        return new (std::nothrow) MarqueeContent(nullptr);
    case ContentClass::kButtonContainer:
        return new (std::nothrow) ButtonContainer(nullptr);
    case ContentClass::kScrollable:
        return new (std::nothrow) ScrollableContainer(nullptr);
    case ContentClass::kViewport:
        return new (std::nothrow) ViewportContainer(nullptr);
    case ContentClass::kImage:
        return new (std::nothrow) ImageContent(nullptr);
    case ContentClass::kReplaced:
        return new (std::nothrow) ReplacedContent(nullptr);
    case ContentClass::kTable:
        return new (std::nothrow) TableContent(nullptr, false);
    case ContentClass::kCollapsingTable:
        return new (std::nothrow) CollapsedTableContent(nullptr);
    default:
        // The maker is fetched again and not assumed from an earlier CanMake. Without one, a form
        // control class falls through to null, which matches the false that CanMake gives.
        if (FormControlContentMaker* maker = GetFormControlContentMaker(); maker && IsFormControlContent(content))
            return maker->MakeFormControlContent(content);
        return nullptr;
    }
}

// The class alone picks the box type, except for the three inline classes, where the content has a
// say too.
LayoutBox* MakeBox(BoxClass box, MarkupElement* element, BoxContent* content) {
    switch (box) {
    case BoxClass::kText:
        return Leaf<TextBox>(element);
    case BoxClass::kLineBreak:
        return Leaf<LineBreakBox>(element);
    case BoxClass::kObjectPlaceholder:
        return Leaf<ObjectPlaceholderBox>(element);
    // An inline element with a replaced content (or an inline table) sits
    // on its line as one item.
    case BoxClass::kInline:
        // Replaced answers false for a null content, so an inline element without content gets the
        // plain InlineBox. A content that reports a table gets InlineHolderBox instead; the
        // relative and stacking cases below split the same way.
        if (Replaced(content)) return Holder<InlineHolderBox>(element, content);
        return Holder<InlineBox>(element, content);
    case BoxClass::kRelativeInline:
        if (Replaced(content)) return Holder<RelativeInlineHolderBox>(element, content);
        return Holder<RelativeInlineBox>(element, content);
    case BoxClass::kStackingInline:
        if (Replaced(content)) return Holder<StackingInlineHolderBox>(element, content);
        return Holder<StackingInlineBox>(element, content);
    case BoxClass::kInlineBlock:
        return Holder<InlineBlockBox>(element, content);
    case BoxClass::kRelativeInlineBlock:
        return Holder<RelativeInlineBlockBox>(element, content);
    case BoxClass::kStackingInlineBlock:
        return Holder<StackingInlineBlockBox>(element, content);
    case BoxClass::kBlock:
        return Holder<BlockBox>(element, content);
    case BoxClass::kBlockFormatting:
        return Holder<BlockFormattingBox>(element, content);
    case BoxClass::kCompact:
        return Holder<CompactBox>(element, content);
    case BoxClass::kListItem:
        return Holder<ListItemBox>(element, content);
    case BoxClass::kRelativeListItem:
        return Holder<RelativeListItemBox>(element, content);
    case BoxClass::kStackingListItem:
        return Holder<StackingListItemBox>(element, content);
    case BoxClass::kFloat:
        return Holder<FloatBox>(element, content);
    case BoxClass::kRelativeFloat:
        return Holder<RelativeFloatBox>(element, content);
    case BoxClass::kRelativeBlock:
        return Holder<RelativeBlockBox>(element, content);
    case BoxClass::kStackingRelativeBlock:
        return Holder<StackingRelativeBlockBox>(element, content);
    // Row groups, columns and rows are made as leaves, whereas cells and captions further down
    // hold a content.
    case BoxClass::kTableRowGroup:
        return Leaf<TableRowGroupBox>(element);
    case BoxClass::kTableColumn:
        return Leaf<TableColumnBox>(element);
    case BoxClass::kTableRow:
        return Leaf<TableRowBox>(element);
    case BoxClass::kCollapsingTableRow:
        return Leaf<CollapsedTableRowBox>(element);
    // Both cell classes give the same box type, so the difference between them cannot be read back
    // from the type of the box.
    case BoxClass::kTableCell:
    case BoxClass::kRuledTableCell:
        return Holder<TableCellBox>(element, content);
    case BoxClass::kCollapsingTableCell:
        return Holder<CollapsedTableCellBox>(element, content);
    // A caption the tree builder made around stray table content is laid
    // out as any other.
    case BoxClass::kTableCaption:
    case BoxClass::kInsertedTableCaption:
        return Holder<TableCaptionBox>(element, content);
    case BoxClass::kAbsolute:
        return Holder<AbsoluteBox>(element, content);
    case BoxClass::kStackingAbsolute:
        return Holder<StackingAbsoluteBox>(element, content);
    // kNone ends here, as does a class without a case. The content has not been given an owner at
    // this point, so the caller has to dispose of it.
    default:
        return nullptr;
    }
}

}  // namespace velka
