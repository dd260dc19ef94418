#pragma once

namespace velka {

// Copies a message template into buffer (size in units, terminator
// included; at most size - 1 units are written and the result is always
// terminated), putting the texts in for "%1", "%2" and "%3" (an absent text
// counts as empty) and "%" for "%%"; a "%" before any other character is
// copied with it, a "%" at the end ends the copy. Answers false when the
// buffer or the template is null or the size is 0.
bool SubstituteArgs(char16_t* buffer, int size, const char16_t* template_text, const char16_t* text1,
                    const char16_t* text2, const char16_t* text3);
bool SubstituteTwoArgs(char16_t* buffer, int size, const char16_t* template_text, const char16_t* text1,
                       const char16_t* text2);
// The number, in decimal, becomes the second text.
bool SubstituteArgNumber(char16_t* buffer, int size, const char16_t* template_text, const char16_t* text,
                         int number);

}  // namespace velka
