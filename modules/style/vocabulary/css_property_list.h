/*
 * Defines the CSS properties as one macro list and numbers them with an enum expanded from it. The
 * list does nothing by itself: a user passes a macro with two parameters, the identifier and the
 * upper-case text, and gets one expansion per property in list order. The enum takes the
 * identifiers, and any table expanded from the same list has the text of a property at the index
 * equal to its enumerator. A compile-time check on the total follows the enum, so a row cannot be
 * added or dropped without notice.
 */
#pragma once

// The CSS properties, one list: the number of a property is its place in the
// list, and the enum and the name table both come from it. The names are
// grouped by length (the name lookup scans only the group of a name's own
// length); inside a group the order is fixed, not alphabetical.
#define VELKA_CSS_PROPERTIES(X)                                   \
    X(Top, "TOP")                                                 \
    X(Clip, "CLIP")                                               \
    X(Font, "FONT")                                               \
    X(Left, "LEFT")                                               \
    X(Page, "PAGE")                                               \
    X(Size, "SIZE")                                               \
    X(Clear, "CLEAR")                                             \
    X(Color, "COLOR")                                             \
    X(Float, "FLOAT")                                             \
    X(Width, "WIDTH")                                             \
    X(Marks, "MARKS")                                             \
    X(Right, "RIGHT")                                             \
    X(Margin, "MARGIN")                                           \
    X(Widows, "WIDOWS")                                           \
    X(Border, "BORDER")                                           \
    X(Bottom, "BOTTOM")                                           \
    X(Cursor, "CURSOR")                                           \
    X(Height, "HEIGHT")                                           \
    X(Quotes, "QUOTES")                                           \
    X(Content, "CONTENT")                                         \
    X(Display, "DISPLAY")                                         \
    X(Orphans, "ORPHANS")                                         \
    X(Padding, "PADDING")                                         \
    X(ZIndex, "Z-INDEX")                                          \
    X(Outline, "OUTLINE")                                         \
    X(Replace, "REPLACE")                                         \
    X(Opacity, "OPACITY")                                         \
    X(Overflow, "OVERFLOW")                                       \
    X(Position, "POSITION")                                       \
    X(RowSpan, "ROW-SPAN")                                        \
    X(Direction, "DIRECTION")                                     \
    X(FontSize, "FONT-SIZE")                                      \
    X(MaxWidth, "MAX-WIDTH")                                      \
    X(MinWidth, "MIN-WIDTH")                                      \
    X(MaxHeight, "MAX-HEIGHT")                                    \
    X(MinHeight, "MIN-HEIGHT")                                    \
    X(MarginTop, "MARGIN-TOP")                                    \
    X(TextAlign, "TEXT-ALIGN")                                    \
    X(FontStyle, "FONT-STYLE")                                    \
    X(Background, "BACKGROUND")                                   \
    X(BorderTop, "BORDER-TOP")                                    \
    X(ListStyle, "LIST-STYLE")                                    \
    X(Visibility, "VISIBILITY")                                   \
    X(BoxSizing, "BOX-SIZING")                                    \
    X(WhiteSpace, "WHITE-SPACE")                                  \
    X(LineHeight, "LINE-HEIGHT")                                  \
    X(ColumnSpan, "COLUMN-SPAN")                                  \
    X(FontFamily, "FONT-FAMILY")                                  \
    X(FontWeight, "FONT-WEIGHT")                                  \
    X(BorderLeft, "BORDER-LEFT")                                  \
    X(PaddingTop, "PADDING-TOP")                                  \
    X(MarginLeft, "MARGIN-LEFT")                                  \
    X(TextIndent, "TEXT-INDENT")                                  \
    X(TextShadow, "TEXT-SHADOW")                                  \
    X(EmptyCells, "EMPTY-CELLS")                                  \
    X(MarginRight, "MARGIN-RIGHT")                                \
    X(PaddingLeft, "PADDING-LEFT")                                \
    X(TableLayout, "TABLE-LAYOUT")                                \
    X(BorderColor, "BORDER-COLOR")                                \
    X(BorderRight, "BORDER-RIGHT")                                \
    X(BorderStyle, "BORDER-STYLE")                                \
    X(BorderWidth, "BORDER-WIDTH")                                \
    X(CaptionSide, "CAPTION-SIDE")                                \
    X(CellSpacing, "CELL-SPACING")                                \
    X(FontVariant, "FONT-VARIANT")                                \
    X(WordSpacing, "WORD-SPACING")                                \
    X(FontStretch, "FONT-STRETCH")                                \
    X(UnicodeBidi, "UNICODE-BIDI")                                \
    X(BorderBottom, "BORDER-BOTTOM")                              \
    X(MarginBottom, "MARGIN-BOTTOM")                              \
    X(PaddingRight, "PADDING-RIGHT")                              \
    X(CounterReset, "COUNTER-RESET")                              \
    X(MarkerOffset, "MARKER-OFFSET")                              \
    X(OutlineColor, "OUTLINE-COLOR")                              \
    X(OutlineStyle, "OUTLINE-STYLE")                              \
    X(OutlineWidth, "OUTLINE-WIDTH")                              \
    X(WapAccesskey, "WAP-ACCESSKEY")                              \
    X(BorderSpacing, "BORDER-SPACING")                            \
    X(PaddingBottom, "PADDING-BOTTOM")                            \
    X(LetterSpacing, "LETTER-SPACING")                            \
    X(TextTransform, "TEXT-TRANSFORM")                            \
    X(VerticalAlign, "VERTICAL-ALIGN")                            \
    X(TextDecoration, "TEXT-DECORATION")                          \
    X(BorderCollapse, "BORDER-COLLAPSE")                          \
    X(ListStyleType, "LIST-STYLE-TYPE")                           \
    X(SetLinkSource, "SET-LINK-SOURCE")                           \
    X(UseLinkSource, "USE-LINK-SOURCE")                           \
    X(WapMarqueeDir, "WAP-MARQUEE-DIR")                           \
    X(BackgroundColor, "BACKGROUND-COLOR")                        \
    X(BackgroundImage, "BACKGROUND-IMAGE")                        \
    X(BorderTopColor, "BORDER-TOP-COLOR")                         \
    X(BorderTopStyle, "BORDER-TOP-STYLE")                         \
    X(BorderTopWidth, "BORDER-TOP-WIDTH")                         \
    X(FontSizeAdjust, "FONT-SIZE-ADJUST")                         \
    X(ListStyleImage, "LIST-STYLE-IMAGE")                         \
    X(PageBreakAfter, "PAGE-BREAK-AFTER")                         \
    X(WapInputFormat, "WAP-INPUT-FORMAT")                         \
    X(WapMarqueeLoop, "WAP-MARQUEE-LOOP")                         \
    X(BackgroundRepeat, "BACKGROUND-REPEAT")                      \
    X(BorderLeftColor, "BORDER-LEFT-COLOR")                       \
    X(BorderLeftStyle, "BORDER-LEFT-STYLE")                       \
    X(BorderLeftWidth, "BORDER-LEFT-WIDTH")                       \
    X(PageBreakBefore, "PAGE-BREAK-BEFORE")                       \
    X(PageBreakInside, "PAGE-BREAK-INSIDE")                       \
    X(CounterIncrement, "COUNTER-INCREMENT")                      \
    X(WapMarqueeSpeed, "WAP-MARQUEE-SPEED")                       \
    X(WapMarqueeStyle, "WAP-MARQUEE-STYLE")                       \
    X(BorderRightColor, "BORDER-RIGHT-COLOR")                     \
    X(BorderRightStyle, "BORDER-RIGHT-STYLE")                     \
    X(BorderRightWidth, "BORDER-RIGHT-WIDTH")                     \
    X(WapInputRequired, "WAP-INPUT-REQUIRED")                     \
    X(BorderBottomColor, "BORDER-BOTTOM-COLOR")                   \
    X(BorderBottomStyle, "BORDER-BOTTOM-STYLE")                   \
    X(BorderBottomWidth, "BORDER-BOTTOM-WIDTH")                   \
    X(ListStylePosition, "LIST-STYLE-POSITION")                   \
    X(BackgroundPosition, "BACKGROUND-POSITION")                  \
    X(ScrollbarBaseColor, "SCROLLBAR-BASE-COLOR")                 \
    X(ScrollbarFaceColor, "SCROLLBAR-FACE-COLOR")                 \
    X(BackgroundAttachment, "BACKGROUND-ATTACHMENT")              \
    X(ScrollbarArrowColor, "SCROLLBAR-ARROW-COLOR")               \
    X(ScrollbarTrackColor, "SCROLLBAR-TRACK-COLOR")               \
    X(ScrollbarShadowColor, "SCROLLBAR-SHADOW-COLOR")             \
    X(Scrollbar3dlightColor, "SCROLLBAR-3DLIGHT-COLOR")           \
    X(ScrollbarHighlightColor, "SCROLLBAR-HIGHLIGHT-COLOR")       \
    X(ScrollbarDarkshadowColor, "SCROLLBAR-DARKSHADOW-COLOR")

namespace velka {

// Numbers run without gaps from kCssPropertyTop, 0, to kCssPropertyScrollbarDarkshadowColor, 124.
// Because the rows are grouped by name length, each length owns one unbroken range: the
// four-letter names Clip to Size are 1 to 5, the five-letter names Clear to Right are 6 to 11, and
// the six-letter names Margin to Quotes are 12 to 18. A new property belongs inside the range of
// its length. Appending it at the end of the list would split its group, even though the enum
// itself would still compile.
enum CssProperty : int {
// The text parameter is ignored here; the identifier is pasted to the prefix, so X(ZIndex,
// "Z-INDEX") becomes kCssPropertyZIndex with the value 23. The identifier therefore has to be
// unique in the list and usable inside a C++ name, which is why it has no hyphens. Nothing
// compares it with the text, so a misspelt text compiles without complaint and has to be checked
// by eye.
#define VELKA_CSS_PROPERTY_ENUM(name, text) kCssProperty##name,
    // Each row becomes an enumerator with a trailing comma and no explicit value, so it takes the
    // number after its predecessor. Inserting a row therefore moves all later ones: a new
    // four-letter name after Size would become 6, and Clear would go from 6 to 7. Code that uses
    // the enumerators follows once it is compiled again, but a number written out by hand or kept
    // in stored data would then mean another property. Shorthands and their parts are separate
    // rows with unrelated numbers: Border is 14, while BorderTop is 40.
    VELKA_CSS_PROPERTIES(VELKA_CSS_PROPERTY_ENUM)
#undef VELKA_CSS_PROPERTY_ENUM
    kCssPropertyCount
};

// kCssPropertyCount comes after the last row and so equals the number of rows, one more than the
// highest property number. Valid numbers satisfy 0 <= number < 125, and an array indexed by
// property needs 125 elements. Adding one row makes the count 126 and stops the build here, a
// reminder to look at whatever relies on the numbering before changing the figure. The check sees
// the total only: swapping two rows, or removing one and adding another, leaves it at 125 and
// passes, although numbers have changed.
static_assert(kCssPropertyCount == 125);

}  // namespace velka
