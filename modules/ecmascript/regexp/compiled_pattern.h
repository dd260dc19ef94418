#pragma once

#include "ecmascript/regexp/first_characters.h"
#include "ecmascript/regexp/match_state.h"
#include "ecmascript/regexp/pattern_arena.h"
#include "ecmascript/regexp/required_text.h"

namespace velka {

struct PatternNode;

// A regular expression compiled into a tree of pattern nodes. The flags are
// 1, 0 or -1 (undecided: the compile only finds the pattern's extent).
struct CompiledPattern {
    PatternNode* root;
    PatternArena arena;
    int ignore_case;
    int multiline;
    int group_count;
    // Where a match can begin (found when both flags are decided).
    FirstCharacters first;
    // What every match holds (found when both flags are decided).
    RequiredText required;
};

// Makes an empty pattern: no tree, both flags undecided.
void InitPattern(CompiledPattern& pattern);

// Compiles the NUL-terminated UTF-16 text: 0, or -1 for a syntax error.
// With `end` given, an unescaped '/' outside parentheses ends the pattern
// and `end` receives its position (or the position of the text's end, and
// the compile fails). Throws the out-of-memory status. Either way the
// caller releases the pattern with FreePattern.
[[nodiscard]] int CompilePattern(CompiledPattern& pattern, const char16_t* text, const char16_t** end,
                                 int ignore_case, int multiline);

// Searches the text from `start` on: groupCount + 1 when a match was found,
// with `results` a new array (AllocateOrThrow; the caller frees it) of
// (start, inclusive end) pairs, the whole match first and (-1, -1) for a
// group that took no part; 0 when there is no match. Throws the
// out-of-memory status, and kStatusMatchTooComplex when the search passes
// its limits.
int ExecutePattern(const CompiledPattern& pattern, const char16_t* text, int length, int start,
                   int*& results, const MatchLimits& limits = MatchLimits());

// As ExecutePattern, with the pairs written into the caller's `results`,
// which has room for groupCount + 1 pairs (and is left as it was when
// there is no match).
int ExecutePatternInto(const CompiledPattern& pattern, const char16_t* text, int length, int start, int* results,
                       const MatchLimits& limits = MatchLimits());

// Frees the tree with everything the compile allocated.
void FreePattern(CompiledPattern& pattern);

}  // namespace velka
