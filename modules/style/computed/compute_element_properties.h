#pragma once

namespace velka {

class CascadeEntry;
class ContainerContent;
class DocumentTree;
class MarkupElement;
struct CascadedProps;
struct CascadeRootFacts;
struct StyleDocumentFacts;

// The specified-flag bits of a computed-property record.
enum SpecifiedFlag : int {
    kSpecifiedTextAlignDelivered = 0x1,
    kSpecifiedTextAlignOwn = 0x2,
    kSpecifiedMarginTop = 0x4,
    kSpecifiedMarginLeft = 0x8,
    kSpecifiedMarginRight = 0x10,
    kSpecifiedMarginBottom = 0x20,
    kSpecifiedMarginLeftAuto = 0x40,
    kSpecifiedMarginRightAuto = 0x80,
    kSpecifiedMarginTopAuto = 0x100,
    kSpecifiedMarginBottomAuto = 0x200,
    kSpecifiedNotFloated = 0x400,
    kSpecifiedWidthAttribute = 0x800,
    kSpecifiedHeightAttribute = 0x1000,
    kSpecifiedWasInline = 0x2000,
    kSpecifiedCellNowrap = 0x100000,
    kSpecifiedWidthInCharacters = 0x40000,
    kSpecifiedFont = 0x80000,
    kSpecifiedLeftPercent = 0x200000,
    kSpecifiedMarginLeftPercent = 0x400000,
    kSpecifiedPaddingLeftPercent = 0x800000,
    kSpecifiedBorderLeftPercent = 0x1000000,
    kSpecifiedMarginRightPercent = 0x2000000,
    kSpecifiedPaddingRightPercent = 0x4000000,
    kSpecifiedBorderRightPercent = 0x8000000,
    kSpecifiedAbsoluteFontSize = 0x10000000,
    kSpecifiedRelativeFontSize = 0x20000000,
};

// The border style of form controls that draw their own border.
inline constexpr int kControlBorderStyle = 11;

// The containing height of an element whose containing block's height
// depends on its content: its percentages of that height count from
// nothing (top and bottom 0, min-height 0, max-height none).
inline constexpr int kNoContainingHeight = -1;

// Fills the computed properties of one element from its parent's record
// (null for the root level, which takes its size, colour and font from the
// view's facts), its type and presentational attributes and its style
// hints, and reads the metrics of its font back from the document's font
// device. The parent level, when the element is computed on a cascade
// chain, is the level of that record: an absolutely or fixed positioned
// element takes its containing block's size from the chain above it. The
// container, given when the element is placed in another container than
// its parent, is its containing block: percentages count from its inner
// width and the content height of the parent's box when that does not
// depend on the content; without one they count from the parent's.
// Never fails: what is missing falls back to the defaults.
void ComputeElementProperties(MarkupElement* element, CascadedProps& record, const CascadedProps* parent,
                              DocumentTree* document, StyleDocumentFacts& facts, const CascadeRootFacts* root,
                              const CascadeEntry* parent_level = nullptr, ContainerContent* container = nullptr);

// The font number of a FONT element's FACE, as the tree builder stored it;
// -1 for other elements.
int GetFontAttributeNumber(const MarkupElement* element);

// IMG, EMBED, OBJECT and APPLET, and IFRAME while inline frames are shown
// as replaced content: elements that show an image, a plug-in or a frame
// in a box of their own.
bool IsImageLikeType(int type);

// The preferences' font size limits.
int MinimumFontSize();
int MaximumFontSize();

}  // namespace velka
