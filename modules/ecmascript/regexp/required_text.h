#pragma once

namespace velka {

class PatternArena;
struct PatternNode;

// A run of characters every match of a pattern holds, found from its tree
// once it is compiled (the longest run of plain characters among the terms
// every match passes through), so that a search of a text without it ends
// at once instead of running the matcher at every possible start.
struct RequiredText {
    const char16_t* characters = nullptr;
    int length = 0;

    // Whether the text from `start` to `length` holds the run; true when
    // the pattern has none.
    [[nodiscard]] bool FoundIn(const char16_t* text, int start, int length) const;
};

// The run of a pattern matched without ignoreCase; its characters live in
// the arena.
RequiredText FindRequiredText(const PatternNode* root, PatternArena& arena);

}  // namespace velka
