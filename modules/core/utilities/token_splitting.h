#pragma once

namespace velka {

// Removes in place every byte of the text that occurs in the set, keeping
// the order of the others; answers 0.
int RemoveCharacters(char* text, const char* set);

// Splits a UTF-16 text in place into at most max_count tokens at characters
// of the separator set: each token is terminated, and characters of the trim
// set are removed at both its ends. The last token taken runs to the end of
// the text (with cut, to its first separator). tokens receives max_count
// slots (unused ones null). Answers the number of tokens, 0 for a single
// empty token.
int SplitTrimmedTokens(char16_t* text, const char16_t* separators, const char16_t* trims, char16_t** tokens,
                       int max_count, bool cut);

}  // namespace velka
