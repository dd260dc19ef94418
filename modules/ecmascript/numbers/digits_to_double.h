#pragma once

namespace velka {

// Reads decimal text (white space, an optional sign, digits with an
// optional point, an optional exponent) into the nearest double, ties to
// the even significand. `end`, when given, receives the first character not
// used; text that holds no number gives +0 with `end` at the start. Throws
// the out-of-memory status when the exact arithmetic cannot get memory.
double DigitsToDouble(const char* text, const char** end = nullptr);

}  // namespace velka
