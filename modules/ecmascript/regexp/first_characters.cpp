#include "ecmascript/regexp/first_characters.h"

#include <array>

#include "ecmascript/regexp/case_folding.h"
#include "ecmascript/regexp/latin_set.h"
#include "ecmascript/regexp/pattern_node.h"

namespace velka {

namespace {

constexpr int kLatinCount = 256;
// A pattern nested deeper than this gives up the analysis rather than
// recurse without bound (the spines of sequences and alternatives are
// walked in loops and do not count).
constexpr int kDeepestNode = 200;

// FoldCharacter of every character below 256.
const std::array<char16_t, kLatinCount>& LatinFolds() {
    static const std::array<char16_t, kLatinCount> folds = [] {
        std::array<char16_t, kLatinCount> table{};
        for (int c = 0; c < kLatinCount; ++c) table[c] = FoldCharacter(static_cast<char16_t>(c));
        return table;
    }();
    return folds;
}

// Where a node may begin the match, or match empty, as a set of places:
// the text's start, its end, and the positions between.
enum Places : unsigned {
    kNowhere = 0,
    kAtStart = 1,
    kAtEnd = 2,
    kInside = 4,
    kAnywhere = kAtStart | kAtEnd | kInside,
};

class FirstCharacterFinder {
public:
    FirstCharacterFinder(bool ignore_case, bool multiline) : ignore_case_(ignore_case), multiline_(multiline) {}

    // Adds the text characters below 256 that can begin a match of the
    // node when it begins at the places `where` (a match beginning at the
    // start is always tried, so only kInside adds characters); answers
    // the places among them where the node can match without consuming
    // any character.
    unsigned Add(PatternNode* node, unsigned where, int depth);
    bool GaveUp() const { return gave_up_; }
    void CopyTo(bool* latin) const {
        for (int c = 0; c < kLatinCount; ++c) latin[c] = latin_[c];
    }

private:
    void Set(int c) { latin_[c] = true; }
    // The text characters the matcher takes for the pattern character c:
    // c itself, or with `folded` every character that folds to c.
    void AddCharacter(char16_t c, bool folded);
    void AddClass(const PatternNode::Class& char_class);
    unsigned GiveUp() {
        gave_up_ = true;
        return kAnywhere;
    }

    bool ignore_case_;
    bool multiline_;
    bool gave_up_ = false;
    bool latin_[kLatinCount] = {};
};

void FirstCharacterFinder::AddCharacter(char16_t c, bool folded) {
    if (!folded) {
        if (c < kLatinCount) Set(c);
        return;
    }
    const auto& folds = LatinFolds();
    for (int t = 0; t < kLatinCount; ++t) {
        if (folds[t] == c) Set(t);
    }
}

void FirstCharacterFinder::AddClass(const PatternNode::Class& char_class) {
    const LatinSet admitted = char_class.latin ? *char_class.latin
                                               : ClassLatinSet(char_class.item, char_class.negated != 0, ignore_case_);
    for (int t = 0; t < kLatinCount; ++t) {
        if (admitted.Has(static_cast<unsigned>(t))) Set(t);
    }
}

unsigned FirstCharacterFinder::Add(PatternNode* node, unsigned where, int depth) {
    if (gave_up_ || depth > kDeepestNode) return GiveUp();
    if (where == kNowhere) return kNowhere;
    const bool inside = (where & kInside) != 0;
    switch (node->kind) {
        case kNodeAlternation: {
            unsigned empty = kNowhere;
            for (; node->kind == kNodeAlternation; node = node->pair.right) {
                empty |= Add(node->pair.left, where, depth + 1);
            }
            return empty | Add(node, where, depth + 1);
        }
        case kNodeSequence:
            // The right side begins the match where the left one matches
            // empty.
            for (; node->kind == kNodeSequence; node = node->pair.right) {
                where = Add(node->pair.left, where, depth + 1);
                if (where == kNowhere) return kNowhere;
            }
            return Add(node, where, depth + 1);
        case kNodeLineStart:
            // Without the multiline flag ^ passes at the start only.
            return multiline_ ? where : where & kAtStart;
        case kNodeLineEnd:
            return multiline_ ? where : where & kAtEnd;
        case kNodeEmpty:
        case kNodeWordBoundary:
        case kNodeNotWordBoundary:
        case kNodeLookahead:
            // Zero-width: what follows begins the match.
            return where;
        case kNodeNothing:
            return kNowhere;
        case kNodeAnyCharacter:
            for (int t = 0; t < kLatinCount && inside; ++t) {
                if (t != '\n' && t != '\r') Set(t);
            }
            return kNowhere;
        case kNodeCharacter:
        case kNodeCharacterUndecided:
        case kNodeCharacterFolded:
            if (inside) AddCharacter(node->character.character, node->kind == kNodeCharacterFolded);
            return kNowhere;
        case kNodeString:
        case kNodeStringUndecided:
        case kNodeStringFolded:
            if (node->text.length == 0) return where;
            if (inside) AddCharacter(node->text.characters[0], node->kind == kNodeStringFolded);
            return kNowhere;
        case kNodeClass:
            if (inside) AddClass(node->char_class);
            return kNowhere;
        case kNodeGroup:
            return Add(node->group.sub, where, depth + 1);
        case kNodeQuantifier: {
            if (node->quantifier.maximum == 0) return where;
            unsigned empty = Add(node->quantifier.atom, where, depth + 1);
            return node->quantifier.minimum == 0 ? where : empty;
        }
        default:
            // A back reference begins with whatever its group took.
            return GiveUp();
    }
}

// Whether every path through the node begins with ^.
bool BeginsWithLineStart(const PatternNode* node, int depth) {
    if (depth > kDeepestNode) return false;
    switch (node->kind) {
        case kNodeLineStart:
            return true;
        case kNodeSequence:
            return BeginsWithLineStart(node->pair.left, depth + 1);
        case kNodeAlternation:
            for (; node->kind == kNodeAlternation; node = node->pair.right) {
                if (!BeginsWithLineStart(node->pair.left, depth + 1)) return false;
            }
            return BeginsWithLineStart(node, depth + 1);
        case kNodeGroup:
            return BeginsWithLineStart(node->group.sub, depth + 1);
        case kNodeQuantifier:
            return node->quantifier.minimum > 0 && BeginsWithLineStart(node->quantifier.atom, depth + 1);
        default:
            return false;
    }
}

}  // namespace

FirstCharacters FindFirstCharacters(PatternNode* root, bool ignore_case, bool multiline) {
    FirstCharacters first;
    if (!root) return first;
    first.anchored = !multiline && BeginsWithLineStart(root, 0);
    FirstCharacterFinder finder(ignore_case, multiline);
    unsigned empty = finder.Add(root, kAnywhere, 0);
    first.usable = (empty & kInside) == 0 && !finder.GaveUp();
    first.empty_at_end = (empty & kAtEnd) != 0;
    if (!first.usable) return first;
    finder.CopyTo(first.latin);
    int count = 0;
    for (int c = 0; c < kLatinCount; ++c) {
        if (first.latin[c]) {
            first.only = static_cast<char16_t>(c);
            ++count;
        }
    }
    first.single = count == 1;
    return first;
}

}  // namespace velka
