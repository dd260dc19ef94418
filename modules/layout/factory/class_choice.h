#pragma once

#include "layout/factory/box_classes.h"

namespace velka {

class MarkupElement;
struct CascadedProps;

// The facts of the enclosing table that decide the class of a row or cell.
struct TableFacts {
    // The table collapses its borders.
    bool collapsed = false;
    // The table has FRAME or RULES settings other than the defaults.
    bool ruled = false;
};

// Display codes (CSS keyword codes of the display values).
inline constexpr int kDisplayNone = 1;
inline constexpr int kDisplayMarquee = 47;
inline constexpr int kDisplayInline = 48;
inline constexpr int kDisplayBlock = 49;
inline constexpr int kDisplayListItem = 50;
inline constexpr int kDisplayRunIn = 51;
inline constexpr int kDisplayCompact = 52;
inline constexpr int kDisplayTable = 53;
inline constexpr int kDisplayInlineTable = 54;
inline constexpr int kDisplayRowGroup = 55;
inline constexpr int kDisplayColumnGroup = 56;
inline constexpr int kDisplayHeaderGroup = 57;
inline constexpr int kDisplayFooterGroup = 58;
inline constexpr int kDisplayRow = 59;
inline constexpr int kDisplayCell = 60;
inline constexpr int kDisplayCaption = 61;
inline constexpr int kDisplayColumn = 62;
inline constexpr int kDisplayInlineBlock = 63;

// The special content of an HTML element without a content list, by its
// type: images, form controls, buttons, legends and objects. The display
// may change (a BUTTON becomes an inline block, a LEGEND a block). An
// OBJECT answers its placeholder box without content, an INPUT of type
// hidden answers no box at all (`hidden` set); everything else that has no
// special content answers kNone for both. What the OBJECT's data turns
// out to be is decided afterwards (object_choice.h). An EMBED (also one
// naming a Java applet) is an inline element without content of its own:
// no plug-in shows its data.
ClassChoice ChooseSpecialContent(const MarkupElement* element, const CascadedProps& props, int& display,
                                 bool& hidden);

// The content class of an element by its display code (elements without
// special content).
ContentClass ChooseContentByDisplay(const MarkupElement* element, const CascadedProps& props, int display);

// The box class by the display code, position, float and z-index.
BoxClass ChooseBoxByDisplay(const MarkupElement* element, const CascadedProps& props, int display,
                            const TableFacts& table);

// Both classes of an element that has no box of its own kind (no text, no
// BR, not the root): the special content first, else the content by
// display, then the box.
ClassChoice ChooseClasses(const MarkupElement* element, const CascadedProps& props, const TableFacts& table);

}  // namespace velka
