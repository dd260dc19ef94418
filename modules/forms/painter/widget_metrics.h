#pragma once

#include <cstdint>

#include "platform/graphics/platform_rect.h"

namespace velka {

class Widget;

// Colour kinds of the standard look; the system information maps them to
// system colours.
inline constexpr int kColorFace = 0;
inline constexpr int kColorLight = 1;
inline constexpr int kColorShadow = 2;
inline constexpr int kColorDarkShadow = 3;
inline constexpr int kColorWindow = 5;
inline constexpr int kColorSelection = 6;
inline constexpr int kColorSelectionInactive = 7;
inline constexpr int kColorDisabledWindow = 8;
inline constexpr int kColorText = 9;
inline constexpr int kColorSelectionText = 11;
inline constexpr int kColorSelectionTextInactive = 12;
inline constexpr int kColorGreyText = 13;
inline constexpr int kColorScrollbarTrack = 14;

// Sides of the spacing queries.
inline constexpr int kSideTop = 0;
inline constexpr int kSideLeft = 1;
inline constexpr int kSideRight = 2;
inline constexpr int kSideBottom = 3;

// Rows of option lists: members of a group stand this far right of its
// label, per level; a row's second text stands this far after its text.
inline constexpr int kGroupIndent = 10;
inline constexpr int kSecondTextGap = 4;

// The sizes, spacings and colours of the standard look, and the preferred
// size of each kind of widget. Sizes are document units.
class WidgetMetrics {
public:
    // By widget type: a push button is its label and three average
    // characters wide, a third taller than its label; radio buttons and
    // check boxes 18 x 18 (a frameless check box 14 x 14); a list box its
    // widest row and a scrollbar wide, rows rows high; a drop-down its
    // widest row and the drop button wide, one row high; a text area
    // columns average characters wide and rows lines high, with its
    // scrollbar, spacing and frame; a scrollbar as thick as the system's
    // bars, its length unchanged. Other types leave the outputs alone.
    static void GetPreferredSize(Widget* widget, int type, int& width, int& height, int columns, int rows);
    // A colour kind as 0x00BBGGRR.
    static std::uint32_t GetColor(int kind);
    // The thickness of the widget's bars in its device's units: as thick on
    // the screen as the system's bars (the window's own) at any zoom, so a
    // page shown at twice the size on a denser screen does not double them.
    static int GetScrollbarWidth(const Widget* widget);
    static int GetScrollbarHeight(const Widget* widget);
    // One arrow at each end of a scrollbar, each as long as the bar is
    // thick.
    static int GetScrollbarStartArrowLength(const Widget* widget) { return GetScrollbarWidth(widget); }
    static int GetScrollbarEndArrowLength(const Widget* widget) { return GetScrollbarWidth(widget); }
    // The rectangle inside the frame: 2 in from every side, unless the
    // widget is frameless.
    static PlatformRect GetContentRect(const Widget* widget, int type, const PlatformRect& rect);
    // Between the content rectangle and the text of an edit field (1 left
    // and right) and of a text area (1 on every side).
    static int GetEditSpacing(int side) { return side == kSideLeft || side == kSideRight ? 1 : 0; }
    static int GetTextAreaSpacing(int side) {
        (void)side;
        return 1;
    }
    // Between a list row's edges and its text: 1 above and below, 2 left
    // and right.
    static int GetListItemSpacing(int side) { return side == kSideLeft || side == kSideRight ? 2 : 1; }
    // Added to the text height of every list row.
    static int GetListRowExtra() { return 0; }
    // The drop button at the right of a drop-down is as wide as a
    // scrollbar.
    static int GetDropdownButtonWidth(const Widget* widget) { return GetScrollbarWidth(widget); }
    // A drop-down's popup list shows at most this many units of rows.
    static int GetLargestPopupHeight() { return 400; }
    // The caret of the text widgets blinks at this interval (ms).
    static int GetCaretBlinkInterval() { return 500; }
};

}  // namespace velka
