#pragma once

#include "style/cascade/hint_entry.h"
#include "style/cascade/hint_formats.h"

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
