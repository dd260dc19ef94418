#pragma once

namespace velka {

// The box classes the box factory chooses between.
enum class BoxClass : int {
    kNone = 0,
    kText,
    kLineBreak,
    kObjectPlaceholder,
    kInline,
    kRelativeInline,
    kStackingInline,
    kInlineBlock,
    kRelativeInlineBlock,
    kStackingInlineBlock,
    kBlock,
    kBlockFormatting,
    kCompact,
    kListItem,
    kRelativeListItem,
    kStackingListItem,
    kFloat,
    kRelativeFloat,
    kRelativeBlock,
    kStackingRelativeBlock,
    kAbsolute,
    kStackingAbsolute,
    kTableRowGroup,
    kTableColumn,
    kTableRow,
    kCollapsingTableRow,
    kTableCell,
    kCollapsingTableCell,
    kRuledTableCell,
    kTableCaption,
    kInsertedTableCaption,
};

// The content classes the box factory chooses between.
enum class ContentClass : int {
    kNone = 0,
    kInline,
    kContainer,
    kBlockContainer,
    kShrinkContainer,
    kMarquee,
    kScrollable,
    kViewport,
    kTable,
    kCollapsingTable,
    kImage,
    kReplaced,
    kInputControl,
    kTextAreaControl,
    kFileControl,
    kSelectControl,
    kButtonContainer,
};

// What the factory decided for an element: its box and content classes,
// or that it gets no box at all.
struct ClassChoice {
    BoxClass box = BoxClass::kNone;
    ContentClass content = ContentClass::kNone;

    bool operator==(const ClassChoice&) const = default;
};

}  // namespace velka
