/*
 * Decides where a caret may rest in UTF-16 text and how far a word movement goes. The tests for
 * surrogates and combining marks feed two stepping functions, one forward and one back. The
 * snapping functions use those steps to bring an arbitrary index onto a stop, and word movement
 * adjusts its result the same way. Nothing is kept between calls, and lengths and indexes count
 * UTF-16 units, not characters.
 */
#include "forms/edit/caret_stops.h"

#include <algorithm>
#include <iterator>

#include "core/text/uni_case.h"
#include "encodings/converters/utf16_units.h"

namespace velka {

namespace {

struct UnitRange {
    char16_t first;
    char16_t last;
};

// The blocks of combining marks and the variation selectors, in order.
constexpr UnitRange kCombiningRanges[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF},
    {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

}  // namespace

bool IsCombiningMark(char16_t unit) {
    if (unit < 0x0300) return false;
    // Finds the first range that starts above the unit, so only the range before it can hold the
    // unit; the table must stay sorted and free of overlaps. For U+05C3 the search answers the
    // range from U+05C4, and the one before ends at U+05C2, so it is no mark.
    const UnitRange* range = std::upper_bound(std::begin(kCombiningRanges), std::end(kCombiningRanges), unit,
                                              [](char16_t value, const UnitRange& r) { return value < r.first; });
    return range != std::begin(kCombiningRanges) && unit <= std::prev(range)->last;
}

int NextCaretStop(const char16_t* text, int length, int index) {
    int next = index + 1;
    if (IsHighSurrogate(text[index]) && next < length && IsLowSurrogate(text[next])) ++next;
    while (next < length && IsCombiningMark(text[next])) ++next;
    return next;
}

int PreviousCaretStop(const char16_t* text, int index) {
    int previous = index;
    while (previous > 0) {
        --previous;
        if (IsLowSurrogate(text[previous]) && previous > 0 && IsHighSurrogate(text[previous - 1])) --previous;
        // A mark sends the loop on to the character that carries it; a mark at index 0 has none
        // and is itself the stop.
        if (!IsCombiningMark(text[previous])) break;
    }
    return previous;
}

int CaretStopAtOrBefore(const char16_t* text, int length, int index) {
    // Both ends of the text are stops, and leaving here keeps the reads at index and index - 1 in
    // bounds.
    if (index <= 0 || index >= length) return index;
    bool inside_pair = IsLowSurrogate(text[index]) && IsHighSurrogate(text[index - 1]);
    if (!inside_pair && !IsCombiningMark(text[index])) return index;
    return PreviousCaretStop(text, index);
}

int SnapToCaretStop(const char16_t* text, int length, int index, bool forward) {
    int stop = CaretStopAtOrBefore(text, length, index);
    return stop == index || !forward ? stop : NextCaretStop(text, length, stop);
}

bool IsWordSeparator(char16_t unit) {
    return (unit >= 0x21 && unit <= 0x2F) || (unit >= 0x3A && unit <= 0x40) || (unit >= 0x5B && unit <= 0x5F) ||
           (unit >= 0x7B && unit <= 0xBF) || IsUniWhitespace(unit);
}

// In "ab, cd" the way forward from 0 passes "ab" and then ", " and answers 4; the way back from 6
// passes "cd" and answers -2. The limit does not apply backwards.
int GetWordDistance(const char16_t* text, int length, int index, int direction, int limit) {
    if (direction < 1) {
        int position = index;
        while (position > 0 && IsWordSeparator(text[position - 1])) --position;
        while (position > 0 && !IsWordSeparator(text[position - 1])) --position;
        return CaretStopAtOrBefore(text, length, position) - index;
    }
    int end = std::min(length, index + limit);
    int position = index;
    if (position < end && !IsWordSeparator(text[position]))
        while (position < end && !IsWordSeparator(text[position])) ++position;
    while (position < end && IsWordSeparator(text[position])) ++position;
    // A separator that carries a combining mark stays whole.
    int stop = CaretStopAtOrBefore(text, length, position);
    if (stop != position) position = NextCaretStop(text, length, stop);
    return position - index;
}

}  // namespace velka
