#pragma once

#include <vector>


#include "ecmascript/objects/script_object.h"
#include "ecmascript/regexp/compiled_pattern.h"

namespace velka {

class ArrayObject;
struct StringValue;

// Flag bits of a RegExp object.
inline constexpr int kRegExpIgnoreCase = 1;
inline constexpr int kRegExpMultiline = 2;
inline constexpr int kRegExpGlobal = 4;

// The engine's RegExp (class id RegExp): an ordinary object with its
// compiled pattern (null before the first successful compile, freed with the
// object) and its flag bits.
class RegExpObject : public ScriptObject {
public:
    explicit RegExpObject(ScriptObject* prototype) : ScriptObject(prototype) {}
    ~RegExpObject() override;

    CompiledPattern* pattern = nullptr;
    int flags = 0;
    // Where lastIndex was last found in the object's own table: good while
    // no collection ran since (a segment is freed only by one) and the slot
    // still holds the name (a table that changes its layout empties the
    // slots it leaves).
    PropertySegment* last_index_segment = nullptr;
    int32_t last_index_slot = 0;
    uint32_t last_index_collections = 0;
};

// A new RegExp object compiled from the pattern and the flags text (null
// for none); null when the pattern or the flags do not compile. Out of
// memory throws -2.
RegExpObject* RegExpCreate(ScriptObject* prototype, StringValue* pattern, StringValue* flags);

// A RegExp object from the text of a literal: "/", the pattern, "/" and the
// flag letters. Null when it does not compile.
RegExpObject* RegExpFromLiteral(ScriptObject* prototype, StringValue* literal);

// Compiles the pattern with the flags text (null for none) into the object
// and writes its source, global, ignoreCase, multiline and lastIndex: 1. On a
// syntax error or bad flags the object keeps its previous pattern and flags:
// 0. Out of memory is thrown after the previous state is restored.
[[nodiscard]] int RegExpCompile(RegExpObject* object, StringValue* pattern, StringValue* flags);

// Puts the number as the object's lastIndex.
void RegExpSetLastIndex(RegExpObject* object, double value);

// The pairs of a match of the object's pattern: the whole match, then
// each group.
inline int RegExpPairCount(const RegExpObject* object) {
    return object->pattern ? object->pattern->group_count + 1 : 1;
}

// Room for the (start, inclusive end) pairs of a RegExp's match, whole
// match first: on the stack for a few groups, on the heap beyond.
class MatchPairs {
public:
    explicit MatchPairs(const RegExpObject* object)
        : many_(RegExpPairCount(object) > kOnStack ? 2 * static_cast<size_t>(RegExpPairCount(object)) : 0) {}
    int* Data() { return many_.empty() ? few_ : many_.data(); }

private:
    static constexpr int kOnStack = 10;
    int few_[2 * kOnStack] = {};
    std::vector<int> many_;
};

// Searches the text after `offset` from `start` (counted from `offset`) and
// touches neither lastIndex nor $1 to $9. The number of pairs, written to
// `results` (positions count from `offset`; made for this object), or 0
// with no match or a start outside the text.
int RegExpSearchFrom(RegExpObject* object, StringValue* text, int offset, int start, MatchPairs& results);

// Stores groups 1 to 9 of a match (its pairs as RegExpSearchFrom gives them)
// as the RegExp constructor's $1 to $9 while a context runs. The texts of
// the first `made_count` pairs may be given in `made` (null for none).
void RegExpKeepGroups(StringValue* text, int offset, const int* results, int pairs, StringValue* const* made,
                      int made_count);

// The search loop of a global RegExp over the whole text, as replace and
// match run it: from 0, each search from the end of the match before (one
// further after an empty match) until none is left; `visit(results, pairs)`
// sees each match. No script runs in between, so lastIndex and $1 to $9 are
// written once at the end: lastIndex 0, and the last match's groups. The
// number of matches.
template <typename Visit>
int RegExpForEachMatch(RegExpObject* object, StringValue* text, Visit visit) {
    MatchPairs results(object);
    int last_pairs = 0;
    int matches = 0;
    int start = 0;
    // A search that finds nothing leaves the pairs of the match before.
    while (const int pairs = RegExpSearchFrom(object, text, 0, start, results)) {
        last_pairs = pairs;
        ++matches;
        const int* found = results.Data();
        visit(found, pairs);
        const int length = found[1] - found[0] + 1;
        start = found[0] + (length > 0 ? length : 1);
    }
    if (matches) RegExpKeepGroups(text, 0, results.Data(), last_pairs, nullptr, 0);
    RegExpSetLastIndex(object, 0);
    return matches;
}

// Searches the text after `offset`, from lastIndex for a global object and
// from 0 otherwise, and updates lastIndex. The number of pairs, written to
// `results` (positions count from `offset`), or 0 with no match.
int RegExpMatchAt(RegExpObject* object, StringValue* text, int offset, MatchPairs& results);

// What a successful search found: the whole match's start and length, and
// for each wanted pair its text (null when the group took no part) and its
// start (-1).
struct RegExpCaptures {
    int match_start = -1;
    int match_length = 0;
    int count = 0;  // wanted pairs filled in
    StringValue** strings = nullptr;
    int* starts = nullptr;
};

// Room for the texts of every group of a RegExp's match, whole match
// first: on the stack for a few groups, on the heap beyond.
class GroupTexts {
public:
    explicit GroupTexts(const RegExpObject* object)
        : wanted_(RegExpPairCount(object)),
          many_(wanted_ > kOnStack ? static_cast<size_t>(wanted_) : 0) {}
    int Wanted() const { return wanted_; }
    StringValue** Data() { return many_.empty() ? few_ : many_.data(); }

private:
    static constexpr int kOnStack = 10;
    int wanted_;
    StringValue* few_[kOnStack] = {};
    std::vector<StringValue*> many_;
};

// RegExpMatchAt, then fills up to `wanted` pairs into the caller's arrays
// (either may be null) and stores groups 1 to 9 as the RegExp constructor's
// $1 to $9 while a context runs. The number of pairs, or 0 with no match.
int RegExpExecCaptures(RegExpObject* object, StringValue* text, int offset, int wanted, RegExpCaptures* out);

// The match array of exec: the whole match and the groups (a group that took
// no part is left out), then length, index and input. Null with no match.
ArrayObject* RegExpExecArray(RegExpObject* object, StringValue* text);

bool RegExpIsGlobal(const RegExpObject* object);
// The string value of the source property, or null.
StringValue* RegExpGetSource(RegExpObject* object);
// The flag letters in the order g, i, m, NUL-terminated (buffer of 4).
void RegExpFlagsText(const RegExpObject* object, char16_t* buffer);
// Appends "/", the source (when it is a string), "/" and the flag letters.
StringValue* AppendRegExpText(StringValue* output, RegExpObject* object);

// The object as a RegExp object, or null.
RegExpObject* AsRegExpObject(ScriptObject* object);
RegExpObject* AsRegExpObject(ScriptValue value);

}  // namespace velka
