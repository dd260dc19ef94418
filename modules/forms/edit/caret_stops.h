#pragma once

namespace velka {

// Where a caret may stand in UTF-16 text: never inside a surrogate pair nor
// between a character and the combining marks (or variation selectors)
// that follow it, so that moving, deleting and wrapping keep each shown
// character whole.
bool IsCombiningMark(char16_t unit);
// The stop after the one at index (index below length).
int NextCaretStop(const char16_t* text, int length, int index);
// The stop before index (index above 0).
int PreviousCaretStop(const char16_t* text, int index);
// The index itself when it is a stop, else the stop that starts its
// character.
int CaretStopAtOrBefore(const char16_t* text, int length, int index);

// The index moved to the stop of the character it stands in: back to its
// start, or forward past it.
int SnapToCaretStop(const char16_t* text, int length, int index, bool forward);

// Word movement of the text widgets. A separator is a character of
// U+0021-U+002F, U+003A-U+0040, U+005B-U+005F, U+007B-U+00BF or white
// space; letters, digits and U+0060 are word characters.
bool IsWordSeparator(char16_t unit);
// The signed distance from index to the start of the previous word
// (direction below 1) or of the next word, moving at most limit
// characters forward.
int GetWordDistance(const char16_t* text, int length, int index, int direction, int limit);
inline constexpr int kWordDistanceLimit = 1000000;

}  // namespace velka
