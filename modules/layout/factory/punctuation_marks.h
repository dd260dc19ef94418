#pragma once

namespace velka {

// Whether the UTF-16 unit is a punctuation mark of the kinds that join a
// first letter: opening, closing, initial and final quotes, and other
// punctuation (not dashes or connectors).
[[nodiscard]] bool IsPunctuationMark(char16_t c);

}  // namespace velka
