/*
 * Compiles pattern text into a node tree and searches a text with it. CompilePattern first frees
 * what the pattern held, so InitPattern must have run on it before. It then derives hints from the
 * tree, the possible first characters and a required run of text, which let the search skip
 * hopeless positions. ExecutePattern and ExecutePatternInto share that search and differ only in
 * who provides the result block.
 */
#include "ecmascript/regexp/compiled_pattern.h"

#include "core/allocation.h"
#include "ecmascript/regexp/pattern_compiler.h"
#include "ecmascript/regexp/regexp_matcher.h"

namespace velka {

void InitPattern(CompiledPattern& pattern) {
    pattern.root = nullptr;
    pattern.arena = PatternArena();
    pattern.ignore_case = -1;
    pattern.multiline = -1;
    pattern.group_count = 0;
    pattern.first = FirstCharacters();
    pattern.required = RequiredText();
}

// Answers 0, or -1 for a syntax error; other statuses pass on to the caller. After a failure root
// is still null, so a search with the pattern finds nothing, while group_count holds the groups
// counted so far.
int CompilePattern(CompiledPattern& pattern, const char16_t* text, const char16_t** end, int ignore_case,
                   int multiline) {
    FreePattern(pattern);
    pattern.ignore_case = ignore_case;
    pattern.multiline = multiline;
    PatternCompiler compiler(pattern.arena, text, end, ignore_case);
    try {
        pattern.root = compiler.Parse();
    } catch (int status) {
        pattern.group_count = compiler.GroupCount();
        if (status == kStatusPatternSyntaxError) return -1;
        throw;
    }
    pattern.group_count = compiler.GroupCount();
    // Both hints are worked out only when the two flags are known. With either at -1 they keep the
    // defaults set by FreePattern.
    if (ignore_case != -1 && multiline != -1) {
        pattern.first = FindFirstCharacters(pattern.root, ignore_case == 1, multiline == 1);
        pattern.required = FindRequiredText(pattern.root, pattern.arena);
    }
    return 0;
}

namespace {

// Searches as ExecutePattern does; on a match the pairs go to the block
// `room()` answers.
template <typename Room>
int SearchPattern(const CompiledPattern& pattern, const char16_t* text, int length, int start,
                  const MatchLimits& limits, Room room) {
    if (!pattern.root || start < 0) return 0;
    const RequiredText& required = pattern.required;
    // If the required run does not occur from start on, no position can match and the matcher is
    // never run.
    const int first_run = required.FindFrom(text, start, length);
    if (first_run < 0) return 0;
    const FirstCharacters& first = pattern.first;
    // Without the multiline flag a pattern that begins with ^ matches at 0
    // only; a set of first characters passes over the positions after the
    // start where no match can begin (and the end of the text, unless the
    // pattern can match empty there).
    const int last = first.anchored ? 0 : length;
    MatchState state(text, length, pattern.multiline == 1, pattern.ignore_case == 1, limits);
    for (int position = start; position <= last; ++position) {
        if (required.leads) {
            // Only where the run occurs can a match begin.
            position = position <= first_run ? first_run : required.FindFrom(text, position, length);
            if (position < 0 || position > last) break;
        } else if (first.usable && position > 0) {
            position = first.NextPossibleStart(text, position, length - 1);
            if (position > last || (position == length && !first.empty_at_end)) break;
        }
        state.position = position;
        // Captures and continuation are cleared for each attempt, so nothing from a failed
        // position reaches the next.
        state.captures = nullptr;
        state.continuation = Continuation();
        RegExpMatcher(state, pattern.root);
        if (state.result_position < 0) continue;

        const int pairs = pattern.group_count + 1;
        int* found = room();
        found[0] = position;
        found[1] = state.result_position - 1;
        // -2 means undecided and -1 decided as unmatched. Keeping them apart stops a later record
        // in the list from filling a group that an earlier one cleared.
        for (int i = 2; i < 2 * pairs; ++i) found[i] = -2;  // not seen yet
        // The first record that covers a group gives its value.
        for (const CaptureRecord* record = state.result_captures; record; record = record->next) {
            if (record->start >= 0) {
                if (record->group < pairs && found[2 * record->group] == -2) {
                    found[2 * record->group] = record->start;
                    found[2 * record->group + 1] = record->end;
                }
                continue;
            }
            // A negative start marks a record that clears groups, with end as the last group
            // number: group 2 and end 3 set groups 2 and 3 to -1 unless they are already decided.
            for (int group = record->group; group <= record->end && group < pairs; ++group) {
                if (found[2 * group] == -2) found[2 * group] = found[2 * group + 1] = -1;
            }
        }
        for (int i = 2; i < 2 * pairs; ++i) {
            if (found[i] == -2) found[i] = -1;
        }
        // Counts the whole match as pair 0, so two groups give 3 pairs in six ints, and 0 is left
        // to mean no match.
        return pairs;
    }
    return 0;
}

}  // namespace

// The block is allocated only once a match is found and then belongs to the caller; without a
// match results stays null.
int ExecutePattern(const CompiledPattern& pattern, const char16_t* text, int length, int start,
                   int*& results, const MatchLimits& limits) {
    results = nullptr;
    return SearchPattern(pattern, text, length, start, limits, [&pattern, &results] {
        results = static_cast<int*>(AllocateOrThrow(sizeof(int) * 2 * static_cast<size_t>(pattern.group_count + 1)));
        return results;
    });
}

// The caller's block must hold 2 * (group_count + 1) ints. It is not written to unless there is a
// match.
int ExecutePatternInto(const CompiledPattern& pattern, const char16_t* text, int length, int start, int* results,
                       const MatchLimits& limits) {
    return SearchPattern(pattern, text, length, start, limits, [results] { return results; });
}

void FreePattern(CompiledPattern& pattern) {
    pattern.arena.Release();
    // The tree lived in the arena just released, so root must not outlast it. With root null a
    // search answers 0 until the pattern is compiled again.
    pattern.root = nullptr;
    pattern.first = FirstCharacters();
    pattern.required = RequiredText();
}

}  // namespace velka
