#pragma once

namespace velka {

// Copies a terminated text into destination (size units with the
// terminator), writing each space as "&nbsp;" when spaces_as_nbsp is set,
// every other unit below "(" or from U+00A0 on as "&#N;" with its decimal
// code, and the rest unchanged. The destination may be the text itself. A
// null destination only measures. Answers the units written without the
// terminator, or -1 for a null text or a result that does not fit (the
// destination is then left as it was).
int EscapeCharsAsEntities(char16_t* destination, const char16_t* text, int size, bool spaces_as_nbsp);

}  // namespace velka
