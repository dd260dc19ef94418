/*
 * Resets border sides and settles which of two touching borders is drawn, changing the winner in
 * place.
 */
#include "style/cascade/border_properties.h"

#include "style/vocabulary/css_keyword_list.h"

namespace velka {

namespace {

// Breaks ties between equally wide borders; unlisted styles rank 0.
int StyleRank(int style) {
    switch (style) {
        case kCssKeywordDouble: return 8;
        case kCssKeywordSolid: return 7;
        case kCssKeywordDashed: return 6;
        case kCssKeywordDotted: return 5;
        case kCssKeywordRidge: return 4;
        case kCssKeywordOutset: return 3;
        case kCssKeywordGroove: return 2;
        case kCssKeywordInset: return 1;
        default: return 0;
    }
}

void SetEmpty(BorderSide& side, int style) {
    side.width = 0;
    side.style = static_cast<std::int16_t>(style);
}

}  // namespace

int BorderProperties::Reset() {
    for (BorderSide* side : Sides()) {
        side->width = -1;
        side->style = 0;
        side->color = -1;
    }
    return -1;
}

void ResolveBorderConflict(BorderSide& winner, const BorderSide& other) {
    if (winner.style == 0) {
        if (other.style == 0) {
            SetEmpty(winner, kCssKeywordNone);
        } else {
            // An unset side takes over the other side whole, hidden or none included.
            winner = other;
        }
        return;
    }
    if (other.style == 0) return;
    // Must come before the width test, or a wide solid side would beat hidden.
    if (winner.style == kCssKeywordHidden || other.style == kCssKeywordHidden) {
        SetEmpty(winner, kCssKeywordHidden);
        return;
    }
    if (winner.style == kCssKeywordNone && other.style == kCssKeywordNone) {
        SetEmpty(winner, kCssKeywordNone);
        return;
    }
    // Width outweighs style: 3 pixels dotted beats 1 pixel double.
    if (other.width != winner.width) {
        if (other.width > winner.width) winner = other;
        return;
    }
    // Strictly greater, so equal ranks keep the current winner and its colour.
    if (StyleRank(other.style) > StyleRank(winner.style)) winner = other;
}

}  // namespace velka
