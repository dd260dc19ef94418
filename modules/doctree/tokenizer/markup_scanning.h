#pragma once

#include "doctree/text/character_classes.h"

namespace velka {

// Blanks between the parts of a tag.
constexpr bool IsTagBlank(char16_t c) { return IsMarkupSpace(c); }

// The end of a comment that starts at p (behind "<!--"): the first "--" not
// followed by a third "-" and followed, after blanks and "!", by ">".
// Answers the "--" in dashes and the ">" in close, or false when the slice
// ends first.
bool FindCommentEnd(const char16_t* p, const char16_t* end, const char16_t*& dashes, const char16_t*& close);

// True when the text from p starts with the keyword, letters compared
// without regard to ASCII case; false when fewer characters are left.
bool StartsWithFolded(const char16_t* p, const char16_t* end, const char* keyword);

}  // namespace velka
