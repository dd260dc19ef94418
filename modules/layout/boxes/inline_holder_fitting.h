#pragma once

namespace velka {

class MarkupElement;
struct CascadedProps;

// How far a replaced element's horizontal extras shrink on a small screen.
// The element's line-fit hint names a range of maximum widths (a start and
// a length); when the element's computed max-width lies inside it, the
// extras keep (max-width - start) / length of what they have beyond a
// small floor.
struct SizeRangeScale {
    int numerator = 1;
    int denominator = 1;
};

// A padding above 2 or a border above 1 pixel with the part above that
// floor scaled; smaller values stay.
int ScalePadding(int padding, const SizeRangeScale& scale);
int ScaleBorder(int border, const SizeRangeScale& scale);

// What the horizontal borders and paddings come to at most once a replaced
// content gives them up: each padding at most 2 pixels, each border that
// shows 1.
int FittedHorizontalExtras(const CascadedProps& props);

// The scale of the element's size range: false when the element has no
// line-fit hint or its max-width lies outside the range.
bool GetSizeRangeScale(const MarkupElement* element, const CascadedProps& props, SizeRangeScale& scale);

// The part of the two horizontal margins above 4 pixels in total scaled,
// the two sides keeping their shares.
void ScaleMargins(int& left, int& right, const SizeRangeScale& scale);

// The element's horizontal margins scaled in its properties; for contents
// that give up their extras also the paddings above 2 and the borders above
// 1 pixel on each side.
void ScaleHorizontalExtras(CascadedProps& props, const SizeRangeScale& scale, bool extras);

}  // namespace velka
