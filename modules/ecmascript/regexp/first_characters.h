#pragma once

#include <cstdint>

namespace velka {

struct PatternNode;

// Where a match of a pattern can begin, found from its tree once it is
// compiled, so that a search skips the start positions at which the matcher
// would fail at once. It only answers for text characters below 256; any
// other character may begin a match.
struct FirstCharacters {
    // Whether the set tells anything: false for a pattern that can match
    // the empty text or whose first character cannot be known (a back
    // reference first); every position then may begin a match.
    bool usable = false;
    // The pattern begins with ^ on every path and matches without the
    // multiline flag: a match can begin at position 0 only.
    bool anchored = false;
    uint64_t bits[4] = {};

    bool MayBeginWith(char16_t c) const { return c >= 256 || ((bits[c >> 6] >> (c & 63)) & 1) != 0; }
};

// The first characters of a pattern matched with the given flags. A class
// item folds its characters for ignoreCase here as at its first match.
FirstCharacters FindFirstCharacters(PatternNode* root, bool ignore_case, bool multiline);

}  // namespace velka
