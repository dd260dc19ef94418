#pragma once

#include "doctree/text/character_references.h"

namespace velka {

// Folds runs of markup white space into one character (the run's first
// with keep_first, else a space) from source into destination, which holds
// capacity units plus a terminator; when the result is shorter than the
// capacity one space is appended. Answers the result's length.
int CollapseWhiteSpace(const char16_t* source, int length, char16_t* destination, int capacity, bool keep_first);

// Copies length units into destination (length + 1 units), folding white
// space as CollapseWhiteSpace does when collapse is set; terminated; answers
// the copy's length.
int CopyText(const char16_t* source, int length, char16_t* destination, bool collapse, bool keep_first);

// A heap copy of a text (freed with Deallocate): with collapse, white space
// folded (runs keeping their first character); with decode, character
// references decoded in the given mode. Null when out of memory.
char16_t* MakeAttributeText(const char16_t* text, int length, bool collapse, ReferenceMode mode, bool decode);

// Removes leading and trailing white space; inside, line feeds are dropped
// and carriage returns and tabs become spaces. The text is terminated at its
// new length.
void TrimAttributeText(char16_t* text, int& length);

}  // namespace velka
