#pragma once

#include "ecmascript/regexp/unit_search.h"

namespace velka {

struct PatternNode;

// Where a match of a pattern can begin, found from its tree once it is
// compiled, so that a search skips the start positions at which the matcher
// would fail at once. It only answers for text characters below 256; any
// other character may begin a match.
struct FirstCharacters {
    // Whether the set tells anything: false for a pattern that can match
    // the empty text between two characters or whose first character
    // cannot be known (a back reference first); every position then may
    // begin a match. A usable set leaves out what can only begin a match
    // at the text's start (after ^ without the multiline flag): a search
    // from the start always tries it.
    bool usable = false;
    // With a usable set: the pattern can match the empty text at the
    // text's end (as \s*$ can), so a search tries that position too.
    bool empty_at_end = false;
    // The pattern begins with ^ on every path and matches without the
    // multiline flag: a match can begin at position 0 only.
    bool anchored = false;
    // Indexed by a character below 256: whether it may begin a match.
    bool latin[256] = {};
    // With a usable set: whether `only` is its one character below 256.
    bool single = false;
    char16_t only = 0;

    bool MayBeginWith(char16_t c) const { return c >= 256 || latin[c]; }
    // The first position from `position` to `last` (both inside the text)
    // whose character may begin a match, or last + 1.
    int NextPossibleStart(const char16_t* text, int position, int last) const {
        if (single) return FindUnitOrWide(text, position, last + 1, only);
        while (position <= last && !MayBeginWith(text[position])) ++position;
        return position;
    }
};

// The first characters of a pattern matched with the given flags. A class
// item folds its characters for ignoreCase here as at its first match.
FirstCharacters FindFirstCharacters(PatternNode* root, bool ignore_case, bool multiline);

}  // namespace velka
