#pragma once

#include "style/cascade/hint_entry.h"

namespace velka {

class CssDeclaration;

// One value of a numeric group before packing.
struct CssHintItem {
    // The winning declaration, or null when the property has none.
    const CssDeclaration* declaration = nullptr;
    int value = 0;
    int unit_index = 0;
    bool hundredths = false;
    bool keyword = false;
};

// The numeric groups and the codes of their hints.
enum NumericHintCode : int {
    kHintLeftRight = 4,
    kHintTopBottom = 5,
    kHintLeft = 6,
    kHintRight = 7,
    kHintTop = 8,
    kHintBottom = 9,
    kHintLineHeightAlign = 11,
    kHintMargins = 12,
    kHintMarginsTopBottom = 13,
    kHintMarginsLeftRight = 14,
    kHintPaddings = 15,
    kHintPaddingsTopBottom = 16,
    kHintPaddingsLeftRight = 17,
    kHintBorderWidths = 18,
    kHintBorderWidthsLeftRight = 19,
    kHintBorderWidthsTopBottom = 20,
    kHintOutlineWidth = 26,
    kHintBorderSpacing = 29,
    kHintTextIndent = 30,
    kHintWidth = 31,
    kHintHeight = 32,
    kHintWidthHeight = 33,
    kHintMinWidth = 34,
    kHintMinHeight = 35,
    kHintMinSize = 36,
    kHintMaxWidth = 37,
    kHintMaxHeight = 38,
    kHintMaxSize = 39,
    kHintSpacing = 41,
    kHintBackgroundPosition = 44,
};

// Markers of the three value forms.
struct NumericHintMarkers {
    int inherit;
    int automatic;
    int skin;
    int not_given;
};
inline constexpr NumericHintMarkers kQuadMarkers = {-30, -29, 0, -28};
inline constexpr NumericHintMarkers kPairMarkers = {-2046, -2045, -2044, -2043};
inline constexpr NumericHintMarkers kSingleMarkers = {-0x7fffffe, -0x7fffffd, -0x7fffffc, 0};

// Packs the winners of one group (2 or 4 items in the group's order; one for
// the outline width and the text indent) into as few hints as the values
// allow: four small values share one hint, two ordinary values one, and a
// value too large for its form gets a hint of its own. Appends the hints to
// the scratch array and advances the count; items already prepared (moved
// to the pair form by a wide group) are packed as they are.
void ApplyShorthandHints(int group, int count, CssHintItem* items, bool prepared, HintEntry* scratch,
                         int& scratch_count);

}  // namespace velka
