/*
 * Packs the lengths, percentages and keywords of a numeric property group into hint entries. Each
 * item is first prepared into an integer with a unit index and a hundredths mark, or into a marker
 * for a keyword or missing value. A group whose items fit goes into one entry, with eight bits an
 * item for a quad and sixteen for a pair. If one item is too wide, the group splits into two pairs
 * or into singles, and its markers are moved to the new form.
 */
#include "style/cascade/numeric_hints.h"

#include <algorithm>
#include <cmath>

#include "style/declarations/css_declaration.h"
#include "style/values/css_lengths.h"
#include "style/vocabulary/css_keyword_list.h"
#include "style/vocabulary/css_unit.h"

namespace velka {

namespace {

constexpr int kPercentIndex = 9;
constexpr int kBorderKeywordIndex = 10;
// A pair's value has 12 bits, -2048 to 2047 when signed; numbers stop at -2042, so PrepareItem
// yields none of the six lowest patterns for a number.
constexpr int kPairLowest = -2042;
constexpr int kPairHighest = 2047;

// For a quad, items 0 and 2 go under the first code and items 1 and 3 under the second; for a
// pair, each code takes one item.
struct Split {
    int group;
    int first;
    int second;
};

// The codes a wide group splits into: left-right and top-bottom for the
// quads, the two singles for the pairs.
constexpr Split kSplits[] = {
    {kHintMargins, kHintMarginsLeftRight, kHintMarginsTopBottom},
    {kHintPaddings, kHintPaddingsLeftRight, kHintPaddingsTopBottom},
    {kHintBorderWidths, kHintBorderWidthsLeftRight, kHintBorderWidthsTopBottom},
    {kHintLeftRight, kHintLeft, kHintRight},
    {kHintTopBottom, kHintTop, kHintBottom},
    {kHintWidthHeight, kHintWidth, kHintHeight},
    {kHintMinSize, kHintMinWidth, kHintMinHeight},
    {kHintMaxSize, kHintMaxWidth, kHintMaxHeight},
};

Split SplitOf(int group) {
    for (const Split& split : kSplits)
        if (split.group == group) return split;
    return {group, group, group};
}

// Groups whose pair values are limited instead of splitting.
bool IsLimitedPair(int group) {
    return group == kHintLineHeightAlign || group == kHintBorderSpacing || group == kHintSpacing ||
           group == kHintBackgroundPosition;
}

// The marker of a keyword or missing item in another form; numbers stay.
int MoveMarker(const CssHintItem& item, const NumericHintMarkers& from, const NumericHintMarkers& to) {
    int value = item.value;
    // A declared number may happen to equal a marker, so it is passed through before the markers
    // are looked at.
    if (item.declaration && !item.keyword) return value;
    if (value == from.inherit) return to.inherit;
    if (value == from.automatic) return to.automatic;
    if (from.skin && value == from.skin) return to.skin;
    if (value == from.not_given) return to.not_given;
    return value;
}

int KeywordValue(int keyword, bool quad, bool vertical_align, int& unit_index) {
    switch (keyword) {
        // Vertical align uses 0 to 7 for its keywords, so inherit takes 8.
        case kCssKeywordInherit: return vertical_align ? 8 : quad ? kQuadMarkers.inherit : kPairMarkers.inherit;
        case kCssKeywordAuto: return quad ? kQuadMarkers.automatic : kPairMarkers.automatic;
        case kCssKeywordNone:
        case kCssKeywordNormal: return kPairMarkers.automatic;
        case kCssKeywordThin: unit_index = kBorderKeywordIndex; return 1;
        case kCssKeywordMedium: unit_index = kBorderKeywordIndex; return 3;
        case kCssKeywordThick: unit_index = kBorderKeywordIndex; return 6;
        case kCssKeywordTop: return 1;
        case kCssKeywordBottom: return 2;
        case kCssKeywordBaseline: return 0;
        case kCssKeywordSub: return 3;
        case kCssKeywordSuper: return 4;
        case kCssKeywordTextTop: return 5;
        case kCssKeywordMiddle: return 6;
        case kCssKeywordTextBottom: return 7;
        case kCssKeywordVSkin: return kPairMarkers.skin;
        default: return 0;
    }
}

bool FitsPair(double value) {
    return value >= kPairLowest && value <= kPairHighest;
}

// The absolute units from the finest hundredth up, with their size in points.
struct AbsoluteUnit {
    int unit;
    double points;
};
constexpr AbsoluteUnit kAbsoluteUnits[] = {
    {kCssUnitPt, 1.0}, {kCssUnitMm, 7.2 / 2.54}, {kCssUnitPc, 12.0}, {kCssUnitCm, 72.0 / 2.54}, {kCssUnitIn, 72.0}};

// A quad's item, or a limited pair's, keeps its fraction only while the
// hundredths fit a pair, so 25.4mm would be held as 25mm, a few pixels short
// (or, limited, as 20.47mm). An absolute length with
// such a fraction is held in another absolute unit instead: one where it is
// whole (25.4mm is 72pt), else the finest whose hundredths fit, else whole
// points.
void KeepAbsoluteFraction(float& number, int& unit) {
    const AbsoluteUnit* from = nullptr;
    for (const AbsoluteUnit& candidate : kAbsoluteUnits)
        if (candidate.unit == unit) from = &candidate;
    if (!from || number == std::trunc(number) || FitsPair(100.0 * static_cast<double>(number))) return;
    double points = static_cast<double>(number) * from->points;
    // Beyond whole points in a pair the length is limited anyway.
    if (!FitsPair(points)) return;
    // Four places absorb the error of the float and of the unit's factor.
    auto in = [points](const AbsoluteUnit& to) { return std::round(points / to.points * 1e4) / 1e4; };
    const AbsoluteUnit* best = nullptr;
    for (const AbsoluteUnit& to : kAbsoluteUnits) {
        double value = in(to);
        // A whole value ends the search even if a finer unit already fits with its fraction. For
        // 20.5pt no unit is whole, and the first fit is 7.2319mm, held later as 723 hundredths.
        if (value == std::trunc(value) && FitsPair(value)) {
            best = &to;
            break;
        }
        if (!best && FitsPair(100.0 * value)) best = &to;
    }
    // Without a fit the fraction is given up: 1500.5pt would still need 2084 hundredths of an
    // inch, so it becomes 1501pt.
    number = static_cast<float>(best ? in(*best) : std::round(points));
    unit = best ? best->unit : kCssUnitPt;
}

// Step 2 for one item; answers whether the item makes the group wide.
bool PrepareItem(int group, int count, int k, CssHintItem* items) {
    CssHintItem& item = items[k];
    bool quad = count == 4;
    const CssDeclaration* declaration = item.declaration;
    item.unit_index = 0;
    item.hundredths = false;
    item.keyword = false;
    if (!declaration) {
        // One given value stands for both directions, so the second item copies the first; items
        // must therefore be prepared in ascending order.
        if ((group == kHintBorderSpacing || group == kHintBackgroundPosition) && k == 1) {
            item = items[0];
            return false;
        }
        item.value = quad ? kQuadMarkers.not_given : kPairMarkers.not_given;
        return false;
    }
    if (declaration->GetKind() == CssDeclaration::kKeyword) {
        item.keyword = true;
        item.value = KeywordValue(declaration->GetKeyword(), quad, group == kHintLineHeightAlign && k == 1,
                                  item.unit_index);
        return false;
    }
    int index = group == kHintBackgroundPosition ||
                        (group == kHintBorderSpacing && declaration->GetKind() == CssDeclaration::kNumberPair)
                    ? k
                    : 0;
    float number = declaration->GetValues(index);
    int unit = declaration->GetValueUnit(index);
    // Items that cannot grow wide hold their hundredths only while they fit.
    const bool bounded = quad || IsLimitedPair(group);
    if (bounded) KeepAbsoluteFraction(number, unit);
    item.unit_index = CssUnitToIndex(unit);
    // A quad has two bits for the unit, so an index from 4 up needs the wider form.
    bool wide = quad && item.unit_index >= 4;
    double hundred = 100.0 * static_cast<double>(number);
    // A width of 25.6em becomes 2560 hundredths and turns wide below. In a quad or a limited pair
    // 2560 is past 2047, so the fraction is cut and 25 remains.
    if (number != std::trunc(number) && (!bounded || FitsPair(hundred))) {
        item.value = RoundToNearest(hundred);
        item.hundredths = true;
    } else {
        // Clamped as a double first, since converting a value outside the range of int is
        // undefined.
        item.value = static_cast<int>(std::clamp(static_cast<double>(number), -2147483647.0, 2147483647.0));
    }
    if (group == kHintPaddings && item.value < 0) item.value = 0;
    if (quad) {
        // Six signed bits reach from -32 to 31, and the five lowest are kept out of the numbers.
        // Hundredths count too: 0.25 is 25 and fits, 0.5 is 50 and makes the group wide.
        if (item.value < -27 || item.value > 31) {
            wide = true;
            item.value = std::clamp(item.value, kPairLowest, kPairHighest);
        }
    } else if (item.value < kPairLowest || item.value > kPairHighest) {
        if (IsLimitedPair(group)) {
            item.value = std::clamp(item.value, kPairLowest, kPairHighest);
        } else {
            wide = true;
            // A single has 28 bits for its value, again with the five lowest patterns left free.
            item.value = std::clamp(item.value, -0x7fffffb, 0x7ffffff);
        }
    }
    return wide;
}

void Append(HintEntry* scratch, int& scratch_count, int code, int flags, std::uint32_t value) {
    HintEntry& entry = scratch[scratch_count++];
    entry.code = static_cast<std::uint8_t>(code);
    entry.flags = static_cast<std::uint16_t>(flags & 0x1FF);
    entry.value = static_cast<std::int32_t>(value);
}

// Item k fills byte k: six bits of value below two of unit, with hundredths in flag bit 2k + 1.
// Value 5 with unit index 1 as item 0 gives 0x45.
void WriteQuad(int group, const CssHintItem* items, HintEntry* scratch, int& scratch_count) {
    std::uint32_t value = 0;
    int flags = 0;
    for (int k = 0; k < 4; ++k) {
        value |= (static_cast<std::uint32_t>(items[k].value) & 0x3F) << (8 * k);
        value |= (static_cast<std::uint32_t>(items[k].unit_index) & 0x3) << (8 * k + 6);
        if (items[k].hundredths) flags |= 1 << (2 * k + 1);
    }
    Append(scratch, scratch_count, group, flags, value);
}

// Each half has 12 bits of value below 4 of unit. Percent moves to flag bit 2k with unit index 0,
// so 12.5% beside a zero first item gives 0x04E20000 with flags 12.
void WritePair(int code, const CssHintItem* first, const CssHintItem* second, HintEntry* scratch,
               int& scratch_count) {
    std::uint32_t value = 0;
    int flags = 0;
    const CssHintItem* pair[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
        int unit_index = pair[k]->unit_index;
        if (unit_index == kPercentIndex) {
            flags |= 1 << (2 * k);
            unit_index = 0;
        }
        if (pair[k]->hundredths) flags |= 1 << (2 * k + 1);
        value |= ((static_cast<std::uint32_t>(pair[k]->value) & 0xFFF) |
                  ((static_cast<std::uint32_t>(unit_index) & 0xF) << 12))
                 << (16 * k);
    }
    Append(scratch, scratch_count, code, flags, value);
}

// Expects markers in the pair form. The unit takes the top four bits, and percent keeps its index
// 9 there beside the flag: 50% gives 0x90000032 with flags 1.
void WriteSingle(int code, const CssHintItem& item, HintEntry* scratch, int& scratch_count) {
    int flags = (item.unit_index == kPercentIndex ? 1 : 0) | (item.hundredths ? 2 : 0);
    int value = MoveMarker(item, kPairMarkers, kSingleMarkers);
    Append(scratch, scratch_count, code, flags,
           (static_cast<std::uint32_t>(value) & 0xFFFFFFF) | (static_cast<std::uint32_t>(item.unit_index) << 28));
}

}  // namespace

void ApplyShorthandHints(int group, int count, CssHintItem* items, bool prepared, HintEntry* scratch,
                         int& scratch_count) {
    bool wide = group == kHintOutlineWidth || group == kHintTextIndent;
    // Prepared items skip the width test, so the caller's values must already fit the quad or
    // pair. PrepareItem stands before the "or", so that every item is prepared even after one is
    // wide.
    if (!prepared)
        for (int k = 0; k < count; ++k) wide = PrepareItem(group, count, k, items) || wide;
    if (!wide) {
        if (count == 4) {
            WriteQuad(group, items, scratch, scratch_count);
        } else {
            WritePair(group, &items[0], &items[1], scratch, scratch_count);
        }
        return;
    }
    Split split = SplitOf(group);
    if (count == 4) {
        for (int k = 0; k < 4; ++k) items[k].value = MoveMarker(items[k], kQuadMarkers, kPairMarkers);
        // A half with nothing declared gets no entry; a half with one declared item carries the
        // not-given marker for the other.
        if (items[0].declaration || items[2].declaration)
            WritePair(split.first, &items[0], &items[2], scratch, scratch_count);
        if (items[1].declaration || items[3].declaration)
            WritePair(split.second, &items[1], &items[3], scratch, scratch_count);
        return;
    }
    // Only declared items are written, so a wide width leaves a missing height without an entry.
    for (int k = 0; k < count; ++k)
        if (items[k].declaration) WriteSingle(k == 0 ? split.first : split.second, items[k], scratch, scratch_count);
}

}  // namespace velka
