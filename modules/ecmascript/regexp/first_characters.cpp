#include "ecmascript/regexp/first_characters.h"

#include <array>

#include "ecmascript/regexp/case_folding.h"
#include "ecmascript/regexp/char_class_item.h"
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

class FirstCharacterFinder {
public:
    explicit FirstCharacterFinder(bool ignore_case) : ignore_case_(ignore_case) {}

    // Adds the text characters below 256 that can begin a match of the
    // node; answers whether the node can match without consuming any.
    bool Add(PatternNode* node, int depth);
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
    bool GiveUp() {
        gave_up_ = true;
        return true;
    }

    bool ignore_case_;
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
    const auto& folds = LatinFolds();
    for (int t = 0; t < kLatinCount; ++t) {
        char16_t c = ignore_case_ ? folds[t] : static_cast<char16_t>(t);
        bool in_class = char_class.item && char_class.item->Matches(ignore_case_, c);
        if (in_class != (char_class.negated != 0)) Set(t);
    }
}

bool FirstCharacterFinder::Add(PatternNode* node, int depth) {
    if (gave_up_ || depth > kDeepestNode) return GiveUp();
    switch (node->kind) {
        case kNodeAlternation: {
            bool empty = false;
            for (; node->kind == kNodeAlternation; node = node->pair.right) empty |= Add(node->pair.left, depth + 1);
            bool last_empty = Add(node, depth + 1);
            return empty || last_empty;
        }
        case kNodeSequence:
            // The right side begins the match only when the left one can
            // match empty.
            for (; node->kind == kNodeSequence; node = node->pair.right) {
                if (!Add(node->pair.left, depth + 1)) return false;
            }
            return Add(node, depth + 1);
        case kNodeEmpty:
        case kNodeLineStart:
        case kNodeLineEnd:
        case kNodeWordBoundary:
        case kNodeNotWordBoundary:
        case kNodeLookahead:
            // Zero-width: what follows begins the match.
            return true;
        case kNodeNothing:
            return false;
        case kNodeAnyCharacter:
            for (int t = 0; t < kLatinCount; ++t) {
                if (t != '\n' && t != '\r') Set(t);
            }
            return false;
        case kNodeCharacter:
        case kNodeCharacterUndecided:
        case kNodeCharacterFolded:
            AddCharacter(node->character.character, node->kind == kNodeCharacterFolded);
            return false;
        case kNodeString:
        case kNodeStringUndecided:
        case kNodeStringFolded:
            if (node->text.length == 0) return true;
            AddCharacter(node->text.characters[0], node->kind == kNodeStringFolded);
            return false;
        case kNodeClass:
            AddClass(node->char_class);
            return false;
        case kNodeGroup:
            return Add(node->group.sub, depth + 1);
        case kNodeQuantifier:
            if (node->quantifier.maximum == 0) return true;
            return Add(node->quantifier.atom, depth + 1) || node->quantifier.minimum == 0;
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
    FirstCharacterFinder finder(ignore_case);
    bool empty = finder.Add(root, 0);
    first.usable = !empty && !finder.GaveUp();
    if (first.usable) finder.CopyTo(first.latin);
    return first;
}

}  // namespace velka
