#pragma once

#include "style/cascade/hint_entry.h"

namespace velka {

class CssPropertyWinners;

// The hint codes of the groups that are not numeric (the numeric ones are
// in numeric_hints.h).
enum StyleHintCode : int {
    kHintBox = 1,
    kHintFont = 2,
    kHintColor = 3,
    kHintZIndex = 10,
    kHintBorderAll = 21,
    kHintBorderLeft = 22,
    kHintBorderRight = 23,
    kHintBorderTop = 24,
    kHintBorderBottom = 25,
    kHintOutline = 27,
    kHintCursor = 28,
    kHintListStyleImage = 40,
    kHintTableAndList = 42,
    kHintBackgroundImage = 43,
    kHintBackground = 45,
    kHintPagedMedia = 46,
    kHintPageName = 47,
    kHintClip = 48,
    kHintContent = 49,
    kHintCounterReset = 50,
    kHintCounterIncrement = 51,
    kHintQuotes = 52,
    kHintReplace = 53,
    kHintMarquee = 57,
};

// The most hints one element can have.
inline constexpr int kMaxStyleHints = 64;

// Colour markers inside hints.
inline constexpr int kHintColorNotGiven = 0x3000000;
inline constexpr int kHintColorInherit = 0x4000000;
inline constexpr int kHintColorTransparent = 0x6000000;
inline constexpr int kHintColorInvert = 0x7000000;
// The colour a border shorthand gives its sides when it names none.
inline constexpr int kHintColorShorthandNotGiven = 0x5000000;

// Font hint fields: weight, style, variant, size, size unit, family.
struct FontHintFields {
    static constexpr int kWeightInherit = 0, kWeightBolder = 10, kWeightLighter = 11, kWeightNotGiven = 12;
    static constexpr int kSizeNotGiven = 508, kSizeSmaller = 509, kSizeLarger = 510, kSizeInherit = 511;
    static constexpr int kFamilyInherit = 1022, kFamilyNotGiven = 1023;

    int weight;
    int style;
    int variant;
    int size;
    int unit_index;
    int family;

    static FontHintFields Unpack(std::int32_t value);
    std::int32_t Pack() const;
};

// Box hint fields (code 1): small codes of the keyword groups.
struct BoxHintFields {
    int decoration;  // bit set of 1 underline, 2 line-through, 4 overline, 8 blink; 16 inherit
    int text_align;
    int float_side;
    int display;
    int visibility;
    int white_space;
    int clear;
    int overflow;
    int position;
    bool border_box;

    static BoxHintFields Unpack(std::int32_t value);
    std::int32_t Pack() const;
};

// Table and list hint fields (code 42).
struct TableListHintFields {
    int text_transform;
    int table_layout;
    int caption_side;
    int border_collapse;
    int empty_cells;
    int list_position;
    int list_type;

    static TableListHintFields Unpack(std::int32_t value);
    std::int32_t Pack() const;
};

// Box hint: the text-decoration bits were given (flag bit 1), so that a
// box hint without them leaves the element's own decoration alone.
inline constexpr int kBoxHintDecorationGiven = 0x2;
// Box hint value: border-box sizing (bit 30).
inline constexpr std::uint32_t kBoxHintBorderBox = 1u << 30;

// Paged-media hint flags: "inherit" for orphans and widows.
inline constexpr int kPagedHintOrphansInherit = 0x1;
inline constexpr int kPagedHintWidowsInherit = 0x2;

// Marquee loop counts: the default, and the count that stands for endless
// ("infinite", and numbers out of range).
inline constexpr int kMarqueeDefaultLoop = 8;
inline constexpr int kMarqueeEndlessLoop = 0x7fffffe;

// What the hints of an element depend on besides its winners.
struct StyleHintSettings {
    // The document is in standards mode: font-size keywords count from one
    // step lower, content-box sizing is the default.
    bool standards_mode = false;
    // The document's window asks for border-box sizing.
    bool window_border_box = false;
};

// Builds the style hints of one element from the winners of its cascade
// into the scratch array (kMaxStyleHints zero-filled slots), one entry per
// code that has a winner, in the fixed order of the codes; answers the
// count. Pointers in the hints point into the winning declarations.
int BuildStyleHints(const CssPropertyWinners& winners, const StyleHintSettings& settings, HintEntry* scratch);

}  // namespace velka
