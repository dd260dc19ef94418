#pragma once

namespace velka {

// Finds the end of a regular-expression literal's pattern: `pattern` is the
// terminated text after the opening "/". Answers 0 and sets *end to the
// closing "/" when the pattern is complete and well formed; -1 otherwise
// (*end may then be null). Out of memory throws -2.
[[nodiscard]] int FindRegExpLiteralEnd(const char16_t* pattern, const char16_t** end);

}  // namespace velka
