/*
 * Shrinks an element's horizontal margins, paddings and borders towards small floors, by a
 * fraction taken from its line-fit hint and its max-width. GetSizeRangeScale makes the fraction,
 * and the scaling functions apply it once it has returned true. No state is kept between calls.
 */
#include "layout/boxes/inline_holder_fitting.h"

#include <algorithm>
#include <cstdint>

#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "style/cascade/cascaded_props.h"

namespace velka {

namespace {

// The margin floor holds for both sides together, the other two for each side.
constexpr int kMarginFloor = 4;
constexpr int kPaddingFloor = 2;
constexpr int kBorderFloor = 1;

// The part of the value above the floor scaled; values at or below the
// floor stay.
int ScaleAbove(int value, int floor, const SizeRangeScale& scale) {
    if (value <= floor) return value;
    // Multiplying first keeps the fraction: 10 over a floor of 2 at 1/4 gives 2 + 8 / 4 = 4.
    return floor + (value - floor) * scale.numerator / scale.denominator;
}

}  // namespace

int ScalePadding(int padding, const SizeRangeScale& scale) { return ScaleAbove(padding, kPaddingFloor, scale); }

int ScaleBorder(int border, const SizeRangeScale& scale) { return ScaleAbove(border, kBorderFloor, scale); }

int FittedHorizontalExtras(const CascadedProps& props) {
    return std::min<int>(props.padding_left, kPaddingFloor) + std::min<int>(props.padding_right, kPaddingFloor) +
           (props.border.left.width > 0 ? kBorderFloor : 0) + (props.border.right.width > 0 ? kBorderFloor : 0);
}

bool GetSizeRangeScale(const MarkupElement* element, const CascadedProps& props, SizeRangeScale& scale) {
    if (!element || !element->HasAttr(kAttrLineFit, element->NamespaceIndex())) return false;
    auto hint = static_cast<std::uint32_t>(element->GetAttr(kAttrLineFit, kValueNumber, 0, element->NamespaceIndex()));
    int start = static_cast<int>(hint & 0xFFFF);
    int length = static_cast<int>(hint >> 16);
    int maximum = props.max_width;
    // The denominator is thus never 0 and the fraction stays below 1. A start of 200 and length of
    // 100 with a max-width of 250 give 50/100; a false return leaves the scale unchanged.
    if (length <= 0 || maximum < start || maximum >= start + length) return false;
    scale.numerator = maximum - start;
    scale.denominator = length;
    return true;
}

void ScaleMargins(int& left, int& right, const SizeRangeScale& scale) {
    int total = left + right;
    // This also keeps a total of 0 out of the division below.
    if (total <= kMarginFloor) return;
    int scaled = ScaleAbove(total, kMarginFloor, scale);
    int new_left = left * scaled / total;
    left = new_left;
    // The right side takes the rounding remainder, so the sum is exact: 12 and 4 at 1/2 scale to
    // 10 in total, split 7 and 3.
    right = scaled - new_left;
}

// Overwrites the properties, so a second call on them would shrink the values again.
void ScaleHorizontalExtras(CascadedProps& props, const SizeRangeScale& scale, bool extras) {
    int left = props.margin_left;
    int right = props.margin_right;
    ScaleMargins(left, right, scale);
    props.margin_left = static_cast<std::int16_t>(left);
    props.margin_right = static_cast<std::int16_t>(right);
    if (!extras) return;
    props.padding_left = static_cast<std::int16_t>(ScalePadding(props.padding_left, scale));
    props.padding_right = static_cast<std::int16_t>(ScalePadding(props.padding_right, scale));
    props.border.left.width = static_cast<std::int16_t>(ScaleBorder(props.border.left.width, scale));
    props.border.right.width = static_cast<std::int16_t>(ScaleBorder(props.border.right.width, scale));
}

}  // namespace velka
