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
    // The run is what every match begins with: a match can begin only
    // where the run occurs.
    bool leads = false;

    // The first position from `start` on where the text (of `length`
    // units) holds the run, or -1; `start` itself when the pattern has
    // none.
    [[nodiscard]] int FindFrom(const char16_t* text, int start, int length) const;
    // Whether the text from `start` to `length` holds the run; true when
    // the pattern has none.
    [[nodiscard]] bool FoundIn(const char16_t* text, int start, int text_length) const {
        return FindFrom(text, start, text_length) >= 0;
    }
};

// The run of a pattern matched without ignoreCase; its characters live in
// the arena.
RequiredText FindRequiredText(const PatternNode* root, PatternArena& arena);

}  // namespace velka
