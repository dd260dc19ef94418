#pragma once

namespace velka {

class CharClassItem;
struct LatinSet;

// Node kinds of a compiled pattern. The numbers between them (2, 19, 20,
// 24, 25, 26) are the matcher's frame kinds. The kinds from kNodeEmpty to
// kNodeClass match at most one way at a position and leave no choice
// point behind.
enum PatternNodeKind : int {
    kNodeAlternation = 1,
    kNodeSequence = 3,
    kNodeEmpty = 4,
    kNodeLineStart = 5,
    kNodeLineEnd = 6,
    kNodeWordBoundary = 7,
    kNodeNotWordBoundary = 8,
    kNodeAnyCharacter = 9,
    kNodeNothing = 10,
    kNodeCharacter = 11,
    kNodeCharacterUndecided = 12,
    kNodeCharacterFolded = 13,
    kNodeString = 14,
    kNodeStringUndecided = 15,
    kNodeStringFolded = 16,
    kNodeClass = 17,
    kNodeLookahead = 18,
    kNodeGroup = 21,
    kNodeBackReference = 22,
    kNodeQuantifier = 23,
};

inline constexpr int kUnboundedRepeat = 2147483647;

// One node of a pattern tree; the member of the union in use follows from
// the kind.
struct PatternNode {
    struct Pair {  // alternation, sequence
        PatternNode* left;
        PatternNode* right;
    };
    struct Character {  // kinds 11 to 13
        char16_t character;
        int folded;
    };
    struct Text {  // kinds 14 to 16
        int length;
        char16_t* characters;  // NUL-terminated
        int folded;
    };
    struct Class {
        CharClassItem* item;
        int negated;
        // What the class admits of the text characters below 256, negation
        // included; null while ignoreCase is undecided.
        const LatinSet* latin;
    };
    struct Lookahead {
        PatternNode* sub;
        int positive;
    };
    struct Group {
        PatternNode* sub;
        int index;  // 0-based
    };
    struct BackReference {
        int number;  // 1-based
    };
    struct Quantifier {
        PatternNode* atom;
        int minimum;
        int maximum;  // kUnboundedRepeat for no limit
        int greedy;
        int first_group;  // groups before the atom
        int group_count;  // groups inside the atom
    };

    int kind;
    union {
        Pair pair;
        Character character;
        Text text;
        Class char_class;
        Lookahead lookahead;
        Group group;
        BackReference back_reference;
        Quantifier quantifier;
    };
};

}  // namespace velka
