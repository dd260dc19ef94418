#pragma once

#include <string>

namespace velka {

class UniString;
class UserAction;
class WidgetListener;

// What the edit field and the text area share of their key handling and
// searching.

// A key press (action 111) as typed text: keys with Ctrl, Alt or Meta held,
// internal keys and control characters are none; space is U+0020; the listener may replace or
// refuse the character; Alt digits above 255 type their own character
// (a surrogate pair beyond U+FFFF) and are reset. Empty when not typed.
std::u16string TypedText(const UserAction& action, WidgetListener* listener, unsigned& digit_accumulator);
// The text on the device clipboard, which "Insert" without a text of its
// own pastes: 0, or a failure with out unchanged.
int ReadClipboardText(UniString& out);
// A key going down (action 109): Alt resets the accumulator, a digit with
// Alt held adds itself.
void AccumulateAltDigit(const UserAction& action, unsigned& digit_accumulator);
// The hexadecimal digits that end at end, not before start: answers where
// they begin and their value (the last eight digits).
int FindHexDigits(const char16_t* text, int start, int end, unsigned& code_point);
// The characters of a code point: one unit, a surrogate pair, or none for
// 0 and beyond U+10FFFF.
std::u16string CodePointUnits(unsigned code_point);
// Whether the pattern stands at the index; in whole-word mode only after
// a space or the start and before one of " !,.:?" or the end.
bool MatchesAt(const char16_t* text, int length, int index, const char16_t* pattern, int count, bool match_case,
               bool whole_word);
// The edit fields' search: the index of the match, or -1. Backwards, a
// match that ends at the start is skipped while a selection is shown.
int SearchText(const char16_t* text, int length, int start, const char16_t* pattern, int count, bool forward,
               bool match_case, bool whole_word, bool has_selection);

}  // namespace velka
