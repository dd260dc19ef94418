#pragma once

namespace velka {

// Matches a text against a pattern in which "*" stands for any run of units;
// everything else compares without regard to case (host lower-casing). The
// literal run before the first "*" must start the text; every later run must
// occur in order; with whole set the last run must end the text (and, without
// any "*", the pattern must equal the text). A null text or pattern never
// matches.
bool MatchWildcard(const char16_t* text, const char16_t* pattern, bool whole);

}  // namespace velka
